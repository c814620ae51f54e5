// Keeps the library non-empty until the toy model's code lands.
namespace model::toy {}
