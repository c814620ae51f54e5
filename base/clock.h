// Clocks, dates and random numbers: processor time, wall-clock seconds since
// 2000, date and time texts for log lines and file histories, month names and
// day numbers, the small 64-bit generator behind temporary-file names, and the
// seeding of the run's general random-number generator.
//
// Text outputs and `errmes` follow the fixed-length convention: the
// std::string's size is its declared length and a value is stored cut or
// blank-padded to it (an empty string receives the whole value).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace base {

// ---------------------------------------------------------------------------
// Local clock
// ---------------------------------------------------------------------------

struct local_datetime {
    int year = 2000;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// The local date and time (offset from universal time ignored).
local_datetime local_now();
// Replaces the clock behind local_now (tests); an empty function restores the
// system clock.
void set_local_clock(std::function<local_datetime()> source);

// ---------------------------------------------------------------------------
// Times and dates
// ---------------------------------------------------------------------------

// Processor time used by the process so far, in seconds.
void zvcpu(float& x, std::string& errmes);
// The same 4-byte reading widened to 8 bytes.
void zvcpud(double& x, std::string& errmes);
// Local wall-clock time in seconds since 2000-01-01 00:00:00.
double zvwalltime();
// Today's date, dd-MMM-yyyy (11 characters).
void zvdate(std::string& curdat, std::string& errmes);
// Month digits "01".."12" to "JAN".."DEC"; anything else gives "???" and stops
// the run with "E-Unexpected MM" unless errmes already holds an error.
void zvmnth(std::string_view mm, std::string& mmm, std::string& errmes);
// The time of day, hh:mm:ss.
void zvtime(std::string& curtim, std::string& errmes);
// "at hh:mm:ss on dd-MMM-yyyy" in a text of at least 40 characters.
void zvtdc(std::string& tmdate, std::string& errmes);
// Day number within the year (a year divisible by 4 counts as a leap year).
int zvdno(int mm, int dd, int yy);
// "JAN".."DEC" (upper case only) to 1..12; isok false and month unchanged
// for anything else.
void zvcmn(std::string_view mmm, int& month, bool& isok, std::string& errmes);
// The English month name blank-padded to 12 characters; 12 blanks outside 1..12.
std::string inttomonthstr(int month);
// The number of the calling thread: always 0.
int zvthreadnum();

// ---------------------------------------------------------------------------
// The 64-bit generator (xorshift128+ with shifts 23, 17, 26 and absolute
// values, so that state and results stay non-negative).
// ---------------------------------------------------------------------------

struct nd_random_number_module {
    std::array<std::int64_t, 2> s{0, 0};  // s(1), s(2); both 0 before seeding
    void reset() { s = {0, 0}; }
};
inline nd_random_number_module nd_random_number;

// Seeds the generator from the clock and an address.
void seed_random();
std::int64_t next_random_i8();
// One step, written as exactly 19 decimal digits.
std::string random_str_ch19();

// ---------------------------------------------------------------------------
// The run's general random-number generator (xoshiro128** on four 32-bit
// words; its seed is its whole state), and the seed saved by zvsrnd.
// ---------------------------------------------------------------------------

struct runtime_random_module {
    static constexpr std::array<std::uint32_t, 4> default_state{0x9e3779b9u, 0x243f6a88u, 0xb7e15162u,
                                                                0x8aed2a6bu};
    std::array<std::uint32_t, 4> state = default_state;
    void reset() { state = default_state; }
};
inline runtime_random_module runtime_random;

// Number of 4-byte integers in the generator's seed.
int random_seed_size();
// Puts a seed (at least random_seed_size entries); an all-zero seed, which
// would make the generator yield zeros for ever, gives the default state.
void random_seed_put(std::span<const std::int32_t> seed);
std::vector<std::int32_t> random_seed_get();
// The next number in [0, 1).
float random_number();

// The seed as zvsrnd left it, so that a run can repeat the same sequence.
struct saved_random_seed_module {
    std::vector<std::int32_t> origseedvalues;  // empty until zvsrnd runs
    void reset() { origseedvalues.clear(); }
};
inline saved_random_seed_module saved_random_seed;

// randst true: seeds the general generator from next_random_i8. Either way
// the generator's seed is saved in origseedvalues. axtun is not used.
void zvsrnd(int axtun, bool randst, std::string& errmes);

}  // namespace base
