// The quick reading of plain numbers gives exactly what the general number
// reader gives: word by word against the reader's own conversions (base's
// zvchtr, zvchtdbl and zvctai), on hard cases and on many random words, and
// line by line through the list reader, where lines that take the quick way
// and the same values written so that they cannot (each with a repeat count
// of 1) fill the array bit for bit alike.
#include <gmock/gmock.h>

#include <cstring>
#include <random>

#include "base/convert.h"
#include "input/plain_numbers.h"
#include "input/typed_values.h"
#include "input_fixture.h"

namespace input_test {
namespace {

template <class T>
std::uint64_t bits_of(T v) {
    std::uint64_t b = 0;
    std::memcpy(&b, &v, sizeof v);
    return b;
}

// Where the quick way takes a word, its value is the general reader's.
void expect_same_reals(const std::string& w) {
    float qf = 0;
    if (input::plain_real(w, qf)) {
        bool ok = false;
        float gf = 0;
        std::string errmes;
        base::zvchtr(w, ok, gf, errmes);
        EXPECT_TRUE(ok) << w;
        EXPECT_EQ(bits_of(qf), bits_of(gf)) << w;
    }
    double qd = 0;
    if (input::plain_real(w, qd)) {
        bool ok = false;
        double gd = 0;
        std::string errmes;
        base::zvchtdbl(w, ok, gd, errmes);
        EXPECT_TRUE(ok) << w;
        EXPECT_EQ(bits_of(qd), bits_of(gd)) << w;
    }
}

TEST(PlainNumbers, HardWordsMatchTheGeneralReader) {
    const char* words[] = {
        "0", "-0", "0.000", "-0.0e5", "1", "0.1", "-0.1", ".5", "5.", "1e22", "1e-22", "1e23", "1e-23",
        "16777217",                // a float midpoint (2^24 + 1)
        "16777219", "33554435",    // midpoints rounding up to even
        "9007199254740993",        // past 2^53
        "1.00000005960464477539",  // the midpoint above 1, many digits
        "3.4028235e38", "3.4028236e38", "1.17549435e-38", "1.4e-45", "1e-50", "1e39", "1e309", "4.9e-324",
        "123456789012345678", "1234567890123456789", "12345678901234567890", "0.000000000000000000000000001",
        "1.50000007E-04", "-1.10000001E-05", "130.00000", "120000.00", "99999999", "1E+05", "2.5e+0",
        "0.30000001192092896", "0.1000000000000000055511151231257827",
    };
    for (const char* w : words) expect_same_reals(w);
    // Forms the quick way leaves to the general reader.
    for (const char* w : {"+1", "1d2", "1D2", "2*3", "inf", "nan", "1e", "e5", "-", ".", "1.2.3", "0x10", "1,"}) {
        float f = 0;
        double d = 0;
        EXPECT_FALSE(input::plain_real(std::string_view(w), f)) << w;
        EXPECT_FALSE(input::plain_real(std::string_view(w), d)) << w;
    }
}

TEST(PlainNumbers, RandomWordsMatchTheGeneralReader) {
    std::mt19937_64 random(12345);
    for (int n = 0; n < 40000; ++n) {
        std::string w;
        if (random() % 3 == 0) w.push_back('-');
        const int digits = 1 + static_cast<int>(random() % 20);
        const int point = static_cast<int>(random() % static_cast<unsigned>(digits + 2)) - 1;
        for (int i = 0; i < digits; ++i) {
            if (i == point) w.push_back('.');
            const char d = static_cast<char>('0' + random() % 10);
            w.push_back(d);
        }
        if (random() % 2 == 0) {
            w.push_back(random() % 2 == 0 ? 'E' : 'e');
            const int e = static_cast<int>(random() % 91) - 45;
            w += std::to_string(e);
        }
        expect_same_reals(w);
        if (testing::Test::HasFailure()) return;
    }
}

TEST(PlainNumbers, IntegersMatchTheGeneralReader) {
    for (const char* w : {"0", "-0", "7", "007", "-12", "2147483647", "-2147483647", "2147483648", "-2147483648",
                          "99999999999", "+5", "-", "", "1.0", "1e3", "12345678901"}) {
        std::int32_t q = 0;
        const bool quick = input::plain_integer(w, q);
        bool ok = false;
        std::int32_t g = 0;
        std::string errmes;
        base::zvctai(w, ok, g, errmes);
        if (quick) {
            EXPECT_TRUE(ok) << w;
            EXPECT_EQ(q, g) << w;
        }
        // Every integer the general reader takes in plain form is taken.
        if (ok && std::string_view(w).find('+') == std::string_view::npos) { EXPECT_TRUE(quick) << w; }
    }
}

// Lines that take the quick way, against the same values with a repeat
// count of 1 each, which only the general way reads.
TEST_F(InputTest, PlainLinesFillTheArrayAsTheGeneralWayDoes) {
    std::mt19937 random(777);
    std::string plain;
    std::string counted;
    constexpr int lines = 400, per_line = 5;
    for (int l = 0; l < lines; ++l) {
        for (int k = 0; k < per_line; ++k) {
            const std::uint32_t mantissa = random() % 1000000000u;
            const int exponent = static_cast<int>(random() % 56) - 30;  // within the float range
            const std::string w = (random() % 2 == 0 ? "-" : "") + std::to_string(mantissa) + "E" + std::to_string(exponent);
            plain += w + (k + 1 < per_line ? (k % 2 == 0 ? " " : ", ") : "");
            counted += "1*" + w + (k + 1 < per_line ? " " : "");
        }
        plain += "\n";
        counted += "\n";
    }
    write_file("plain.txt", plain);
    write_file("counted.txt", counted);
    std::vector<float> a(lines * per_line, -1.0f), b(lines * per_line, -2.0f);
    std::vector<double> c(lines * per_line, -1.0), d(lines * per_line, -2.0);
    for (int pass = 0; pass < 2; ++pass) {
        const int pu = open_unit("plain.txt", "old", "formatted");
        const int cu = open_unit("counted.txt", "old", "formatted");
        bool ok1 = false, ok2 = false;
        const Outcome o = run([&] {
            std::string errmes(70, ' ');
            if (pass == 0) {
                input::zvinra(pu, "zv", a, 1, lines * per_line, 1, ok1, errmes);
                input::zvinra(cu, "zv", b, 1, lines * per_line, 1, ok2, errmes);
            } else {
                input::zvinrdia(pu, "zv", false, {}, true, c, false, {}, 1, lines * per_line, 1, ok1, errmes);
                input::zvinrdia(cu, "zv", false, {}, true, d, false, {}, 1, lines * per_line, 1, ok2, errmes);
            }
        });
        ASSERT_FALSE(o.stopped()) << o.out;
        EXPECT_TRUE(ok1 && ok2);
        close_unit(pu);
        close_unit(cu);
    }
    for (std::size_t k = 0; k < a.size(); ++k) {
        EXPECT_EQ(bits_of(a[k]), bits_of(b[k])) << k;
        EXPECT_EQ(bits_of(c[k]), bits_of(d[k])) << k;
    }
}

}  // namespace
}  // namespace input_test
