/*
 * Reads the clock, turns dates and times into text and back, and produces random numbers. Dates
 * and wall-clock times come through local_now, which prefers a replaceable source to the system
 * clock; processor time and seed_random bypass it. zvtdc joins the texts of zvdate and zvtime, and
 * zvdate gets its month letters from zvmnth. The two generators keep separate global states:
 * seed_random has to run before next_random_i8 yields varying values, and zvsrnd draws on that
 * generator to seed the one behind random_number. Errors travel in errmes, where a leading E marks
 * one.
 */
#include "base/clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/reporters.h"
#include "base/run_state.h"
#include "base/termination.h"

namespace base {

namespace {

// ---------------------------------------------------------------------------
// Clock source
// ---------------------------------------------------------------------------

local_datetime system_local_now() {
    // One reading serves both the seconds and the milliseconds; two readings could fall on either
    // side of a second's end and give a time almost a second off.
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm parts{};
    localtime_r(&seconds, &parts);
    // std::tm counts years from 1900 and months from 0, so tm_year 124 with tm_mon 2 becomes 2024,
    // month 3.
    return local_datetime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                          parts.tm_min,         parts.tm_sec,     static_cast<int>(millis)};
}

// Holds the replacement clock. An empty function means the system clock, which is the state before
// set_local_clock is first called; the reference returned lets that function assign to it.
std::function<local_datetime()>& clock_source() {
    static std::function<local_datetime()> source;
    return source;
}

bool begins_with_e(const std::string& errmes) { return !errmes.empty() && errmes.front() == 'E'; }

bool run_is_stopping() {
    bool stopping = false;
    zvistp(stopping);
    return stopping;
}

// An empty field takes the size of the first text stored in it. The placeholders that zvdate and
// zvtime store first are therefore exactly as long as the final texts (11 and 8 characters); a
// shorter one would cut the result for a caller that passed an empty string.
void store_text(std::string& field, std::string_view text) {
    if (field.empty()) {
        field = text;
    } else {
        assign_fixed(field, text);
    }
}

std::string two_digits(int value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", value);
    return buffer;
}

constexpr std::array<std::string_view, 12> month_letters{"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                         "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// Full century rule for zvwalltime: 2000 is a leap year, 2100 is not. zvdno keeps its own
// divisible-by-4 rule, so the two disagree in 2100.
bool gregorian_leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

constexpr std::array<int, 12> common_month_days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr double seconds_per_day = 86400.0;

// Two's-complement absolute value: the most negative value stays negative.
std::int64_t wrapping_abs(std::uint64_t v) {
    const auto value = static_cast<std::int64_t>(v);
    return value < 0 ? static_cast<std::int64_t>(0 - v) : value;
}

// k must lie in 1..31, since a shift by 32 bits is undefined; the callers pass 7 and 11.
std::uint32_t rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

}  // namespace

local_datetime local_now() {
    const auto& source = clock_source();
    return source ? source() : system_local_now();
}

void set_local_clock(std::function<local_datetime()> source) { clock_source() = std::move(source); }

// ---------------------------------------------------------------------------
// Processor and wall-clock time
// ---------------------------------------------------------------------------

void zvcpu(float& x, std::string& /*errmes*/) {
    // The division is done in double and only the quotient is narrowed, so the tick count itself
    // is not rounded to 24 bits.
    x = static_cast<float>(static_cast<double>(std::clock()) / CLOCKS_PER_SEC);
    zvbas1_variables.pgknowscputimes = true;
}

void zvcpud(double& x, std::string& errmes) {
    BRANTEL_CALLINFO("ZVCPUD");
    float reading = 0.0f;
    zvcpu(reading, errmes);
    // Widening restores no precision: from 131072 seconds up, neighbouring float values are 1/64
    // second apart.
    x = reading;
}

double zvwalltime() {
    const local_datetime now = local_now();
    // whole years since 2000 (before 2000 they count backwards)
    double seconds = 0.0;
    // At most one of the two year loops runs. For 2001-03-01 00:00:00 this one adds 366 days, the
    // month loop adds 31 + 28, and 425 days make 36720000 seconds.
    for (int year = 2000; year < now.year; ++year) seconds += (gregorian_leap(year) ? 366 : 365) * seconds_per_day;
    for (int year = now.year; year < 2000; ++year) seconds -= (gregorian_leap(year) ? 366 : 365) * seconds_per_day;
    // whole months of this year
    for (int month = 1; month < now.month && month <= 12; ++month) {
        // The loop stops at month 12 whatever the clock source returns, which keeps this index
        // inside the table.
        const int days = common_month_days[static_cast<std::size_t>(month - 1)] +
                         ((month == 2 && gregorian_leap(now.year)) ? 1 : 0);
        seconds += days * seconds_per_day;
    }
    seconds += (now.day - 1) * seconds_per_day;
    seconds += now.hour * 3600.0 + now.minute * 60.0 + now.second;
    seconds += now.millisecond / 1000.0;
    return seconds;
}

// ---------------------------------------------------------------------------
// Date and time texts
// ---------------------------------------------------------------------------

void zvmnth(std::string_view mm, std::string& mmm, std::string& errmes) {
    BRANTEL_CALLINFO("ZVMNTH");
    for (std::size_t i = 0; i < month_letters.size(); ++i) {
        // The comparison is with two full digits, so "03" matches while "3" and " 3" do not.
        if (mm == two_digits(static_cast<int>(i) + 1)) {
            store_text(mmm, month_letters[i]);
            return;
        }
    }
    // Stored before either way out, so the caller has a defined month text even when error_stop
    // returns.
    store_text(mmm, "?\?\?");
    if (begins_with_e(errmes)) return;  // an error is already being reported
    set_errmes(errmes, "E-Unexpected MM");
    error_stop("ZVMNTH", "E-Unexpected MM", prog_err_id);
}

void zvdate(std::string& curdat, std::string& errmes) {
    BRANTEL_CALLINFO("ZVDATE");
    // Taken before zvmnth can change errmes, so that an error the caller brought along is not
    // mistaken for a new one below.
    const bool error_on_entry = begins_with_e(errmes);
    store_text(curdat, "?\?-?\?\?-?\?\?\?");
    const local_datetime now = local_now();

    std::string mmm(3, ' ');
    zvmnth(two_digits(now.month), mmm, errmes);
    // Reached with a new error when error_stop has returned to zvmnth. curdat then keeps its
    // placeholder; with an error already present on entry, the date is still put together.
    if (!error_on_entry && begins_with_e(errmes) && !run_is_stopping()) {
        peret("ZVDATE");
        return;
    }

    char day[16];
    char year[16];
    std::snprintf(day, sizeof day, "%2d", now.day);
    std::snprintf(year, sizeof year, "%4d", now.year);
    std::string text = std::string(day) + "-" + mmm + "-" + year;
    // The fields are blank-padded, so a day below 10 and a year below 1000 leave a blank at
    // positions 0 and 7: " 5-MAR- 987" becomes "05-MAR-0987".
    if (text[0] == ' ') text[0] = '0';
    if (text.size() > 7 && text[7] == ' ') text[7] = '0';
    for (std::size_t i = 3; i < 6 && i < text.size(); ++i) text[i] = to_upper_ascii(text[i]);
    store_text(curdat, text);
}

void zvtime(std::string& curtim, std::string& /*errmes*/) {
    BRANTEL_CALLINFO("ZVTIME");
    store_text(curtim, "?\?:?\?:?\?");
    const local_datetime now = local_now();
    store_text(curtim, two_digits(now.hour) + ":" + two_digits(now.minute) + ":" + two_digits(now.second));
}

void zvtdc(std::string& tmdate, std::string& errmes) {
    BRANTEL_CALLINFO("ZVTDC ");
    const bool error_on_entry = begins_with_e(errmes);
    // True only for an error that arose in this call, and not while the run is already stopping;
    // it is asked again after each step.
    auto new_error = [&] { return !error_on_entry && begins_with_e(errmes) && !run_is_stopping(); };

    std::string date(11, ' ');
    zvdate(date, errmes);
    if (new_error()) {
        peret("ZVTDC");
        return;
    }
    std::string time(8, ' ');
    zvtime(time, errmes);
    if (new_error()) {
        peret("ZVTDC");
        return;
    }

    // The text needs 3 + 8 + 4 + 11 = 26 characters, yet 40 are demanded. A length of 30 is
    // refused too, with the second message; the first is for lengths below 26.
    constexpr std::size_t text_length = 26;
    constexpr std::size_t required_length = 40;
    if (tmdate.size() < required_length) {
        const bool too_short = tmdate.size() < text_length && !run_is_stopping();
        const std::string_view message = too_short ? "E-TMDATE too short" : "E-LEN(TMDATE) problem";
        set_errmes(errmes, message);
        error_stop("ZVTDC ", message, prog_err_id);
        return;
    }
    assign_fixed(tmdate, "at " + time + " on " + date);
}

int zvdno(int mm, int dd, int yy) {
    static constexpr std::array<int, 12> days_before{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    if (mm < 1 || mm > 12) return dd;  // no month to add; the caller passes valid dates
    // The leap day counts only from March on: 1 March 2024 gives 1 + 59 + 1 = 61.
    return dd + days_before[static_cast<std::size_t>(mm - 1)] + ((mm >= 3 && yy % 4 == 0) ? 1 : 0);
}

void zvcmn(std::string_view mmm, int& month, bool& isok, std::string& /*errmes*/) {
    BRANTEL_CALLINFO("ZVCMN ");
    isok = false;
    const std::string letters = pad_to(mmm, 3);
    for (std::size_t i = 0; i < month_letters.size(); ++i) {
        if (letters == month_letters[i]) {
            month = static_cast<int>(i) + 1;
            isok = true;
            return;
        }
    }
}

std::string inttomonthstr(int month) {
    static constexpr std::array<std::string_view, 12> names{"January", "February", "March",     "April",
                                                            "May",     "June",     "July",      "August",
                                                            "September", "October", "November", "December"};
    if (month < 1 || month > 12) return std::string(12, ' ');
    return pad_to(names[static_cast<std::size_t>(month - 1)], 12);
}

int zvthreadnum() { return 0; }

// ---------------------------------------------------------------------------
// The 64-bit generator
// ---------------------------------------------------------------------------

void seed_random() {
    // Only the address of this allocation matters, as a second source of variation beside the
    // clock; the value in it is not read.
    const auto block = std::make_unique<std::int64_t>(0);
    const auto m = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(block.get()));
    const auto t = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    const std::uint64_t a = (m << 55) ^ (m << 32);
    auto& s = nd_random_number.s;
    // s[1] must be set first, because s[0] is mixed from it.
    s[1] = wrapping_abs(t ^ (t >> 26) ^ a ^ (a >> 17));
    s[0] = static_cast<std::int64_t>(t ^ static_cast<std::uint64_t>(wrapping_abs(static_cast<std::uint64_t>(s[1]) + t)));
}

std::int64_t next_random_i8() {
    auto& s = nd_random_number.s;
    // The arithmetic is unsigned so that shifts and sums wrap. From s = {1, 2}, x becomes 8388609,
    // the state becomes {2, 8388675} and the result is 8388677. From {0, 0} every step gives 0
    // again, hence the need to seed.
    std::uint64_t x = static_cast<std::uint64_t>(s[0]);
    const std::uint64_t y = static_cast<std::uint64_t>(s[1]);
    s[0] = s[1];
    x ^= x << 23;
    s[1] = wrapping_abs(x ^ y ^ (x >> 17) ^ (y >> 26));
    return wrapping_abs(static_cast<std::uint64_t>(s[1]) + y);
}

std::string random_str_ch19() {
    const std::int64_t value = next_random_i8();
    // The one negative result (the most negative value) has a magnitude of
    // exactly 19 digits, so every result is written as 19 digits.
    const std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%019llu", static_cast<unsigned long long>(magnitude));
    return buffer;
}

// ---------------------------------------------------------------------------
// The general generator
// ---------------------------------------------------------------------------

int random_seed_size() { return static_cast<int>(runtime_random.state.size()); }

void random_seed_put(std::span<const std::int32_t> seed) {
    if (seed.size() < runtime_random.state.size()) {
        error_stop("RANDOM_SEED", "E-Seed shorter than the generator's seed size", prog_err_id);
        return;
    }
    bool all_zero = true;
    // Only as many entries as the state has words are read or tested for zero; further entries in
    // seed are ignored.
    for (std::size_t i = 0; i < runtime_random.state.size(); ++i) {
        runtime_random.state[i] = static_cast<std::uint32_t>(seed[i]);
        all_zero = all_zero && seed[i] == 0;
    }
    if (all_zero) runtime_random.state = runtime_random_module::default_state;
}

std::vector<std::int32_t> random_seed_get() {
    std::vector<std::int32_t> seed;
    for (std::uint32_t word : runtime_random.state) seed.push_back(static_cast<std::int32_t>(word));
    return seed;
}

float random_number() {
    auto& s = runtime_random.state;
    // Both result and t use s[1] as it was before the step, so they must be computed before the
    // exclusive-ors change it.
    const std::uint32_t result = rotl(s[1] * 5, 7) * 9;
    const std::uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 11);
    // The top 24 bits fit a float exactly, so the largest result is 1 - 2^-24. Converting all 32
    // bits could round up to 1.0.
    return static_cast<float>(result >> 8) * 0x1.0p-24f;
}

void zvsrnd(int /*axtun*/, bool randst, std::string& /*errmes*/) {
    BRANTEL_CALLINFO("ZVSRND");
    const int n = random_seed_size();
    if (randst) {
        std::vector<std::int32_t> seed(static_cast<std::size_t>(n), 0);
        auto low = [](std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint64_t>(v) & 0xffffffffu); };
        auto high = [](std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint64_t>(v) >> 32); };
        if (n == 1) {
            seed[0] = low(next_random_i8());
        } else {
            // Each 64-bit draw fills two words, low half first: with n = 4, the first draw goes to
            // entries 0 and 1, the second to 2 and 3. While the 64-bit generator is unseeded the
            // draws are all 0, and random_seed_put then installs the default state.
            for (int i = 1; i <= n / 2; ++i) {
                const std::int64_t v = next_random_i8();
                seed[static_cast<std::size_t>(2 * i - 2)] = low(v);
                seed[static_cast<std::size_t>(2 * i - 1)] = high(v);
            }
            if (n % 2 == 1) seed[static_cast<std::size_t>(n - 1)] = low(next_random_i8());
        }
        random_seed_put(seed);
    }
    if (saved_random_seed.origseedvalues.empty()) saved_random_seed.origseedvalues.resize(static_cast<std::size_t>(n));
    // Read back from the generator instead of copied from the local seed, so it is also right when
    // randst is false or the default state replaced a zero seed.
    saved_random_seed.origseedvalues = random_seed_get();
}

}  // namespace base
