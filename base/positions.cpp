#include "base/positions.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <vector>

#include "base/callinfo.h"
#include "base/convert.h"
#include "base/fixed_text.h"
#include "base/reporters.h"
#include "base/output.h"
#include "base/str.h"
#include "base/termination.h"

namespace base {

namespace {

// Longest element name, and the work area of a component label.
constexpr std::size_t eltnam_length = 40;
constexpr std::size_t label_work_length = 100;
// Longest search name of gicfd (its parameter MMLEN).
constexpr int mmlen = 200;

int clamp_to_int(long long value) { return static_cast<int>(std::min<long long>(value, INT_MAX)); }

void fail(std::string_view caller, std::string_view message, int kind, std::string& errmes) {
    set_errmes(errmes, message);
    error_stop(caller, message, kind);
}

// Entry i (1-based) of a span, if there is one.
template <class T>
std::optional<T> entry(std::span<const T> values, long long i) {
    if (i < 1 || i > static_cast<long long>(values.size())) return std::nullopt;
    return values[static_cast<std::size_t>(i - 1)];
}

// Name of a set's element as shown: trimmed, a blank name as one blank.
std::string shown_name(std::string_view stored, std::size_t declared_length) {
    const std::string area = pad_to(pad_to(stored, declared_length), eltnam_length);
    const std::size_t n = std::max<std::size_t>(len_trim(area), 1);
    return area.substr(0, n);
}

// Case of every letter A to Z and a to z swapped.
std::string swap_case(std::string_view text) {
    std::string swapped(text);
    for (char& c : swapped) {
        if (c >= 'A' && c <= 'Z') {
            c = to_lower_ascii(c);
        } else if (c >= 'a' && c <= 'z') {
            c = to_upper_ascii(c);
        }
    }
    return swapped;
}

// One argument of an argument text: an element name or a number.
struct arg_piece {
    bool failed = false;
    bool is_name = false;
    std::string name;
    std::int64_t number = 0;
};

// Writes the argument text into chars, one piece per argument, separated by
// the whole of sep, in parentheses for two arguments or more. Every name,
// separator and parenthesis is checked to fit first.
template <class PieceOf>
void write_argument_text(std::string_view caller, int narg, PieceOf piece_of, std::string_view sep, bool addquo,
                         bool eight_byte_numbers, std::string& chars, int& lchar, std::string& errmes) {
    if (narg == 0) {
        assign_fixed(chars, "1");
        lchar = 1;
        return;
    }
    lchar = 0;
    auto put = [&](std::string_view piece) {
        if (static_cast<std::size_t>(lchar) + piece.size() > chars.size()) {
            fail(caller, "E-CHAR too short", user_err_id, errmes);
            return false;
        }
        std::copy(piece.begin(), piece.end(), chars.begin() + lchar);
        lchar += static_cast<int>(piece.size());
        return true;
    };
    auto put_number = [&](std::int64_t value) {
        std::string rest(chars.size() - static_cast<std::size_t>(lchar), ' ');
        int count = 0;
        if (eight_byte_numbers) {
            zvpi8tc(value, false, rest, count, errmes);
        } else {
            zvpitc(static_cast<std::int32_t>(value), rest, count, errmes);
        }
        count = std::clamp(count, 0, static_cast<int>(rest.size()));
        std::copy(rest.begin(), rest.begin() + count, chars.begin() + lchar);
        lchar += count;
    };

    if (narg >= 2 && !put("(")) return;
    for (int i = 1; i <= narg; ++i) {
        const arg_piece piece = piece_of(i);
        if (piece.failed) return;
        if (piece.is_name) {
            if (!put(addquo ? "\"" + piece.name + "\"" : piece.name)) return;
        } else {
            put_number(piece.number);
        }
        if (i < narg && !put(sep)) return;
    }
    if (narg >= 2) put(")");
}

// zvatc3i8 and zvatc3i4: positions and element starts of 8 or 4 bytes.
template <class Pos>
void argument_text_with_names(std::string_view caller, int narg, std::span<const Pos> argpos, bool usesetandeltinfo,
                              std::span<const int> argset, std::string_view stelst, std::span<const Pos> elad,
                              int lenstringsinstel, std::span<const std::string> stel, std::string_view sep,
                              bool addquo, bool useargeltnam, std::span<const std::string> argeltnamarray,
                              std::string& chars, int& lchar, std::string& errmes) {
    if (lenstringsinstel > static_cast<int>(eltnam_length)) {
        fail(caller, "E-ELTNAM is too short", prog_err_id, errmes);
        return;
    }
    const auto declared = static_cast<std::size_t>(std::max(lenstringsinstel, 0));
    int next_e_name = 0;  // counts the arguments of status "e" only
    auto piece_of = [&](int i) {
        arg_piece piece;
        const auto position = entry(argpos, i);
        if (!position) {
            fail(caller, "E-Argument out of range", prog_err_id, errmes);
            piece.failed = true;
            return piece;
        }
        piece.number = *position;
        if (!usesetandeltinfo) return piece;
        const auto set = entry(argset, i);
        if (!set || *set < 1 || *set > static_cast<int>(stelst.size())) {
            fail(caller, "E-Argument out of range", prog_err_id, errmes);
            piece.failed = true;
            return piece;
        }
        const char status = stelst[static_cast<std::size_t>(*set - 1)];
        if (status == 'k') {
            const auto start = entry(elad, *set);
            const auto name = start ? entry(stel, static_cast<long long>(*start) + *position - 1) : std::nullopt;
            if (!name) {
                fail(caller, "E-Argument out of range", prog_err_id, errmes);
                piece.failed = true;
                return piece;
            }
            piece.is_name = true;
            piece.name = shown_name(*name, declared);
        } else if (status == 'e') {
            if (!useargeltnam) {
                fail(caller, "E-STELST=\"e\" not allowed here", prog_err_id, errmes);
                piece.failed = true;
                return piece;
            }
            const auto name = entry(argeltnamarray, ++next_e_name);
            if (!name) {
                fail(caller, "E-Argument out of range", prog_err_id, errmes);
                piece.failed = true;
                return piece;
            }
            piece.is_name = true;
            piece.name = shown_name(*name, std::max(name->size(), std::size_t{1}));
        }
        return piece;
    };
    write_argument_text(caller, narg, piece_of, sep, addquo, sizeof(Pos) == 8, chars, lchar, errmes);
}

}  // namespace

// ---------------------------------------------------------------------------
// Positions
// ---------------------------------------------------------------------------

void zvarrposi8(int acdim, std::span<const std::int64_t> argarray, std::span<const std::int64_t> dimarray,
                std::int64_t& arrposition, std::string& errmes) {
    if (acdim <= 0) {
        arrposition = 1;
        return;
    }
    if (static_cast<std::size_t>(acdim) > argarray.size() || static_cast<std::size_t>(acdim) > dimarray.size()) {
        fail("ZVARRPOSI8", "E-ACDIM exceeds the arrays", prog_err_id, errmes);
        return;
    }
    // wrapping arithmetic: callers keep the products within 8 bytes
    std::uint64_t p = static_cast<std::uint64_t>(argarray[0]) - 1;
    std::uint64_t stride = 1;
    for (int k = 1; k < acdim; ++k) {
        stride *= static_cast<std::uint64_t>(dimarray[static_cast<std::size_t>(k - 1)]);
        p += stride * (static_cast<std::uint64_t>(argarray[static_cast<std::size_t>(k)]) - 1);
    }
    arrposition = static_cast<std::int64_t>(p + 1);
}

void zvarrposi4(int acdim, std::span<const std::int32_t> argarray, std::span<const std::int32_t> dimarray,
                std::int32_t& arrposition, std::string& errmes) {
    if (acdim <= 0) {
        arrposition = 1;
        return;
    }
    if (static_cast<std::size_t>(acdim) > argarray.size() || static_cast<std::size_t>(acdim) > dimarray.size()) {
        fail("ZVARRPOSI4", "E-ACDIM exceeds the arrays", prog_err_id, errmes);
        return;
    }
    std::uint32_t p = static_cast<std::uint32_t>(argarray[0]) - 1;
    std::uint32_t stride = 1;
    for (int k = 1; k < acdim; ++k) {
        stride *= static_cast<std::uint32_t>(dimarray[static_cast<std::size_t>(k - 1)]);
        p += stride * (static_cast<std::uint32_t>(argarray[static_cast<std::size_t>(k)]) - 1);
    }
    arrposition = static_cast<std::int32_t>(p + 1);
}

int zvparg(std::string_view fastin, int mmarg, int narg, std::span<const int> argsz, std::span<const int> args,
           std::string& errmes) {
    if (mmarg < narg || (narg > 0 && (argsz.size() < static_cast<std::size_t>(narg) ||
                                      args.size() < static_cast<std::size_t>(narg)))) {
        fail("ZVPARG", "E-MMARG is not large enough", prog_err_id, errmes);
        return 1;
    }
    const char order = fastin.empty() ? ' ' : fastin.front();
    auto at = [](std::span<const int> v, int k) { return static_cast<std::uint32_t>(v[static_cast<std::size_t>(k - 1)]); };
    if (order == 'f') {
        if (narg < 0 || narg > 10) {
            fail("ZVPARG", "E-Not implemented", prog_err_id, errmes);
            return 1;
        }
        if (narg == 0) return 1;
        std::uint32_t p = at(args, 1);
        std::uint32_t stride = 1;
        for (int k = 2; k <= narg; ++k) {
            stride *= at(argsz, k - 1);
            p += (at(args, k) - 1) * stride;
        }
        return static_cast<int>(p);
    }
    if (order == 'l') {
        if (narg < 0 || narg > 7) {
            fail("ZVPARG", "E-Not implemented", prog_err_id, errmes);
            return 1;
        }
        if (narg == 0) return 1;
        std::uint32_t p = at(args, 1);
        for (int k = 2; k <= narg; ++k) p = (p - 1) * at(argsz, k) + at(args, k);
        return static_cast<int>(p);
    }
    fail("ZVPARG", "E-Unexpected FASTIN", prog_err_id, errmes);
    return 1;
}

void zvcmultarr(int acdim, const dims15& dimarray, dims15& multarray, std::string& errmes) {
    BRANTEL_CALLINFO("ZVCMultArr");
    multarray.fill(1);
    if (acdim > static_cast<int>(multarray.size())) {
        fail("ZVCMultArr", "E-ACDIM out of range", prog_err_id, errmes);
        return;
    }
    for (int i = 1; i < acdim; ++i) {
        multarray[static_cast<std::size_t>(i)] = multarray[static_cast<std::size_t>(i - 1)] * dimarray[static_cast<std::size_t>(i - 1)];
    }
}

void zvcbpbase(int thisdim, int acdim, const dims15& aposarray, const dims15& multarray, bases16& bigposbase,
               std::string& errmes) {
    if (thisdim > acdim) return;
    if (thisdim < 1 || thisdim > static_cast<int>(aposarray.size())) {
        fail("ZVCBPBASE", "E-THISDIM out of range", prog_err_id, errmes);
        return;
    }
    const auto d = static_cast<std::size_t>(thisdim - 1);
    bigposbase[d] = (aposarray[d] - 1) * multarray[d] + bigposbase[d + 1];
}

void zvcnta(int cmpno, int narg, std::span<const int> setsz, std::span<int> arg, std::string& errmes) {
    if (narg > 7) {
        fail("ZVCNTA", "E-NARG too big", prog_err_id, errmes);
        return;
    }
    if (narg <= 0) return;
    if (setsz.size() < static_cast<std::size_t>(narg) || arg.size() < static_cast<std::size_t>(narg)) {
        fail("ZVCNTA", "E-Argument out of range", prog_err_id, errmes);
        return;
    }
    auto size_of = [&](int k) { return static_cast<long long>(setsz[static_cast<std::size_t>(k - 1)]); };

    // cumulative sizes s(0..narg)
    std::array<long long, 8> s{};
    s[0] = 1;
    for (int k = 1; k <= narg; ++k) s[static_cast<std::size_t>(k)] = s[static_cast<std::size_t>(k - 1)] * size_of(k);

    long long r = static_cast<long long>(cmpno) - 1;
    for (int j = narg; j >= 1; --j) {
        const long long div = s[static_cast<std::size_t>(j - 1)];
        if (div <= 0) {
            fail("ZVCNTA", "E-Cannot divide by DIV here", prog_err_id, errmes);
            return;
        }
        const long long q = r / div;
        if (j == narg && q >= size_of(narg)) {
            zv_to_out_1("t", 0,
                        str("CMPNO=" + str_from_int(cmpno).chars() + ", NARG=" + str_from_int(narg).chars() +
                            ", N1=" + str_from_re(static_cast<float>(q)).chars() +
                            ", SETSZ(NARG)=" + str_from_re(static_cast<float>(size_of(narg))).chars()));
            fail("ZVCNTA", "E-CMPNO too big", prog_err_id, errmes);
            return;
        }
        const long long a = q + 1;
        if (a < 1 || a > size_of(j)) {
            fail("ZVCNTA", "E-Argument out of range", prog_err_id, errmes);
            return;
        }
        arg[static_cast<std::size_t>(j - 1)] = static_cast<int>(a);
        r %= div;
    }
}

// ---------------------------------------------------------------------------
// Component texts
// ---------------------------------------------------------------------------

void zvatc2(int narg, int darg, std::span<const int> arg, std::span<const int> argset, std::string_view stelst,
            std::span<const int> elad, std::span<const std::string> stel, std::string_view sep, bool addquo,
            std::string& chars, int& lchar, std::string& errmes) {
    if (darg < narg) {
        fail("ZVATC2", "DARG < NARG", user_err_id, errmes);
        return;
    }
    std::size_t declared = 0;
    for (const std::string& name : stel) declared = std::max(declared, name.size());
    if (declared > eltnam_length) {
        fail("ZVATC2", "LEN(ELTNAM) < LEN(STEL(1))", user_err_id, errmes);
        return;
    }
    auto piece_of = [&](int i) {
        arg_piece piece;
        const auto number = entry(arg, i);
        const auto set = entry(argset, i);
        if (!number || !set || *set < 1 || *set > static_cast<int>(stelst.size())) {
            fail("ZVATC2", "E-Argument out of range", prog_err_id, errmes);
            piece.failed = true;
            return piece;
        }
        piece.number = *number;
        if (stelst[static_cast<std::size_t>(*set - 1)] == 'k') {
            const auto start = entry(elad, *set);
            const auto name = start ? entry(stel, static_cast<long long>(*start) + *number - 1) : std::nullopt;
            if (!name) {
                fail("ZVATC2", "E-Argument out of range", prog_err_id, errmes);
                piece.failed = true;
                return piece;
            }
            piece.is_name = true;
            piece.name = shown_name(*name, std::max(declared, std::size_t{1}));
        }
        return piece;
    };
    write_argument_text("ZVATC2", narg, piece_of, sep, addquo, false, chars, lchar, errmes);
}

void zvatc3i8(int narg, std::span<const std::int64_t> argposi8, bool usesetandeltinfo, std::span<const int> argset,
              std::string_view stelst, std::span<const std::int64_t> eladi8, int lenstringsinstel,
              std::span<const std::string> stel, std::string_view sep, bool addquo, bool useargeltnam,
              std::span<const std::string> argeltnamarray, std::string& chars, int& lchar, std::string& errmes) {
    argument_text_with_names("ZVATC3I8", narg, argposi8, usesetandeltinfo, argset, stelst, eladi8, lenstringsinstel,
                             stel, sep, addquo, useargeltnam, argeltnamarray, chars, lchar, errmes);
}

void zvatc3i4(int narg, std::span<const std::int32_t> argposi4, bool usesetandeltinfo, std::span<const int> argset,
              std::string_view stelst, std::span<const std::int32_t> eladi4, int lenstringsinstel,
              std::span<const std::string> stel, std::string_view sep, bool addquo, bool useargeltnam,
              std::span<const std::string> argeltnamarray, std::string& chars, int& lchar, std::string& errmes) {
    argument_text_with_names("ZVATC3I4", narg, argposi4, usesetandeltinfo, argset, stelst, eladi4, lenstringsinstel,
                             stel, sep, addquo, useargeltnam, argeltnamarray, chars, lchar, errmes);
}

void zvcta2(int vcno, int cmpno, int numvc, std::span<const std::string> vcnam, std::span<const int> vcnind,
            std::span<const int> vcstn, std::string_view stelst, std::span<const int> ssz, std::span<const int> elad,
            std::span<const std::string> stel, std::string_view sep, bool addquo, std::string& chars, int& lchar,
            std::string& errmes) {
    BRANTEL_CALLINFO("ZVCTA2");
    if (vcno < 1 || vcno > numvc || static_cast<std::size_t>(vcno) > vcnam.size() ||
        static_cast<std::size_t>(vcno) > vcnind.size()) {
        fail("ZVCTA2", "E-VCNO out of range", prog_err_id, errmes);
        return;
    }

    // the object's argument sets and their sizes
    const int n = vcnind[static_cast<std::size_t>(vcno - 1)];
    int skip = 0;
    inttot(vcno - 1, vcnind, skip, errmes);
    std::vector<int> argsets;
    std::vector<int> sizes;
    for (int i = 1; i <= std::min(n, 7); ++i) {
        const auto set = entry(vcstn, static_cast<long long>(skip) + i);
        const auto size = set ? entry(ssz, *set) : std::nullopt;
        if (!size) {
            fail("ZVCTA2", "E-Argument out of range", prog_err_id, errmes);
            return;
        }
        argsets.push_back(*set);
        sizes.push_back(*size);
    }

    // argument numbers, then their text
    std::vector<int> args(sizes.size(), 0);
    zvcnta(cmpno, n, sizes, args, errmes);
    std::string text(label_work_length, ' ');
    int text_length = 0;
    zvatc2(n, 7, args, argsets, stelst, elad, stel, sep, addquo, text, text_length, errmes);
    text.resize(static_cast<std::size_t>(std::max(text_length, 0)));

    // the name, then the argument text
    const std::string name = pad_to(vcnam[static_cast<std::size_t>(vcno - 1)], 20);
    const auto h = std::max<std::size_t>(len_trim(name), 1);
    std::string label;
    if (n <= 0) {
        label = name;
        lchar = static_cast<int>(h);
    } else if (n == 1) {
        label = name.substr(0, h) + "(" + text + ")";
        lchar = static_cast<int>(h) + text_length + 2;
    } else {
        label = name.substr(0, h) + text;
        lchar = static_cast<int>(h) + text_length;
    }
    assign_fixed(chars, label);
}

void zvagst(int narg, std::span<const int> agsetn, int start, std::span<const std::string> stnam,
            std::string_view sep, std::string& chars, int& lchar, std::string& errmes) {
    BRANTEL_CALLINFO("ZVAGST");
    lchar = 0;
    for (int i = 1; i <= narg; ++i) {
        if (i == 1) {
            if (!chars.empty()) chars[0] = '(';
            lchar = 1;
        }
        const auto set = entry(agsetn, static_cast<long long>(start) + i - 1);
        const auto name = set ? entry(stnam, *set) : std::nullopt;
        if (!name) {
            fail("ZVAGST", "E-Argument out of range", prog_err_id, errmes);
            return;
        }
        const std::size_t m = std::max<std::size_t>(len_trim(*name), 1);
        tstlei(clamp_to_int(static_cast<long long>(lchar) + static_cast<long long>(m) + 1),
               clamp_to_int(static_cast<long long>(chars.size())), "E 3 110", errmes);
        if (static_cast<std::size_t>(lchar) + m + 1 > chars.size()) return;  // only when tstlei returns
        const std::string shown = pad_to(*name, m);
        std::copy(shown.begin(), shown.end(), chars.begin() + lchar);
        lchar += static_cast<int>(m) + 1;
        chars[static_cast<std::size_t>(lchar - 1)] = i < narg ? (sep.empty() ? ' ' : sep.front()) : ')';
    }
}

// ---------------------------------------------------------------------------
// Searches and small services
// ---------------------------------------------------------------------------

namespace {

// Whether entry matches the first l characters of the name (either case),
// with a non-blank character l and blanks after it.
bool name_matches(std::string_view entry_text, std::string_view name, std::string_view swapped, std::size_t l) {
    if (entry_text.size() < l || entry_text[l - 1] == ' ') return false;
    for (std::size_t k = 0; k < l; ++k) {
        if (entry_text[k] != name[k] && entry_text[k] != swapped[k]) return false;
    }
    return len_trim(entry_text) <= l;
}

// The part of gicfd and gicfdi8 after the range checks. found must be false.
template <class Index>
void search_name(std::string_view caller_name, std::string_view name, std::span<const std::string> array,
                 Index stpos, Index number, bool blank_name_found, bool cut_to_work_area, bool& found, Index& pos,
                 std::string& errmes) {
    if (number <= 0) return;
    const auto first = static_cast<std::size_t>(stpos - 1);
    const auto last = static_cast<std::size_t>(stpos - 1 + number);  // one past
    std::size_t l = len_trim(name);
    std::string probe(name.substr(0, l));
    if (l == 0) {
        if (blank_name_found) {
            for (std::size_t i = first; i < last; ++i) {
                if (len_trim(array[i]) == 0) {
                    found = true;
                    pos = static_cast<Index>(i + 1);
                    return;
                }
            }
            return;
        }
        l = 1;  // a blank name is one blank, which no entry matches
        probe.assign(1, ' ');
    }
    std::size_t declared = 0;
    for (std::size_t i = first; i < last; ++i) declared = std::max(declared, array[i].size());
    if (declared < l) return;
    if (l > static_cast<std::size_t>(mmlen)) {
        zv_to_out_1("t", 0, str(" \\\\n Must increase parameter MMLEN declared locally in subroutine 'GICFD'."));
        incpar(clamp_to_int(static_cast<long long>(l)), mmlen, "MMLEN", errmes);
        (void)caller_name;
        return;
    }
    const std::string swapped = swap_case(probe);
    for (std::size_t i = first; i < last; ++i) {
        const std::string_view text =
            cut_to_work_area ? std::string_view(array[i]).substr(0, static_cast<std::size_t>(mmlen)) : array[i];
        if (name_matches(text, probe, swapped, l)) {
            found = true;
            pos = static_cast<Index>(i + 1);
            return;
        }
    }
}

}  // namespace

void gicfd(std::string_view name, int arrdim, std::span<const std::string> array, int stpos, int number, bool& found,
           int& pos, std::string& errmes) {
    BRANTEL_CALLINFO_LEVEL("GICFD ", 3);
    if (stpos < 1) {
        fail("GICFD ", "STPOS < 1", user_err_id, errmes);
        return;
    }
    const long long end = static_cast<long long>(stpos) + number - 1;
    if (arrdim < end || static_cast<long long>(array.size()) < end) {
        fail("GICFD ", "ARRDIM < STPOS+NUMBER-1", user_err_id, errmes);
        return;
    }
    found = false;
    search_name<int>("GICFD ", name, array, stpos, number, true, false, found, pos, errmes);
}

void gicfdi8(std::string_view name, std::int64_t arrdim, std::span<const std::string> array, std::int64_t stpos,
             std::int64_t number, bool& found, std::int64_t& pos, std::string& errmes) {
    BRANTEL_CALLINFO_LEVEL("GICFD ", 3);
    found = false;
    pos = 0;
    if (stpos < 1) {
        fail("GICFD ", "E-Unexpected STPOS", prog_err_id, errmes);
        return;
    }
    const std::int64_t end = stpos + number - 1;
    if (arrdim < end || static_cast<std::int64_t>(array.size()) < end) {
        fail("GICFD ", "E-Unexpected STPOS/ARRDIM", prog_err_id, errmes);
        return;
    }
    search_name<std::int64_t>("GICFD ", name, array, stpos, number, false, true, found, pos, errmes);
}

void iarfd(int value, int dim, std::span<const int> iarray, int stpos, int number, bool& found, int& pos,
           std::string& errmes) {
    const long long end = static_cast<long long>(stpos) + number - 1;
    if (dim < end || static_cast<long long>(iarray.size()) < end) {
        fail("IARFD ", "E-END too large", prog_err_id, errmes);
        return;
    }
    found = false;
    pos = 0;
    // positions below 1 hold nothing
    for (long long i = std::max(stpos, 1); i <= end; ++i) {
        if (iarray[static_cast<std::size_t>(i - 1)] == value) {
            found = true;
            pos = static_cast<int>(i);
            return;
        }
    }
}

void vlset(int ntot, int nset, float value, std::span<const int> list, int& nlistu, std::span<float> setval,
           std::string& errmes) {
    if (nset > ntot) return;
    if (nset == ntot) {
        if (ntot > static_cast<int>(setval.size())) {
            fail("VLSET", "E-List entry out of range", prog_err_id, errmes);
            return;
        }
        for (int i = 0; i < ntot; ++i) setval[static_cast<std::size_t>(i)] = value;
        return;
    }
    if (nset <= 0) return;
    // check every listed entry before setting any
    const long long last = static_cast<long long>(nlistu) + nset;
    if (nlistu < 0 || last > static_cast<long long>(list.size())) {
        fail("VLSET", "E-List entry out of range", prog_err_id, errmes);
        return;
    }
    for (long long k = nlistu; k < last; ++k) {
        const int target = list[static_cast<std::size_t>(k)];
        if (target < 1 || target > static_cast<int>(setval.size())) {
            fail("VLSET", "E-List entry out of range", prog_err_id, errmes);
            return;
        }
    }
    for (long long k = nlistu; k < last; ++k) setval[static_cast<std::size_t>(list[static_cast<std::size_t>(k)] - 1)] = value;
    nlistu += nset;
}

void intprod(int numint, std::span<const int> intarray, int& intproduct, std::string& errmes) {
    BRANTEL_CALLINFO("INTPROD");
    if (numint > static_cast<int>(intarray.size())) {
        fail("INTPROD", "E-NUMINT exceeds the array", prog_err_id, errmes);
        return;
    }
    std::uint32_t product = 1;  // 4-byte arithmetic; callers keep it in range
    for (int i = 0; i < numint; ++i) product *= static_cast<std::uint32_t>(intarray[static_cast<std::size_t>(i)]);
    intproduct = static_cast<int>(product);
}

void inttot(int n, std::span<const int> intarr, int& total, std::string& errmes) {
    total = 0;
    tstlei(0, n, "E 1 110", errmes);
    if (n < 0) return;
    if (n > static_cast<int>(intarr.size())) {
        fail("INTTOT", "E-N exceeds the array", prog_err_id, errmes);
        return;
    }
    std::uint32_t sum = 0;
    for (int i = 0; i < n; ++i) sum += static_cast<std::uint32_t>(intarr[static_cast<std::size_t>(i)]);
    total = static_cast<int>(sum);
}

}  // namespace base
