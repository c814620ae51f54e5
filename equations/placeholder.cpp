// Keeps the library non-empty until its first routines land.
namespace equations {}
