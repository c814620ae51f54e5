#include "base/dup_table.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "base/fixed_text.h"
#include "base/reporters.h"
#include "base/termination.h"

namespace base {

namespace {

void probe_error(std::string_view message, std::string& errmes) {
    set_errmes(errmes, message);
    error_stop("ZVHashPr", message, prog_err_id);
}

void new_table(int n) {
    const int slots = std::max(n, 1);
    try {
        zvdup1.hashtable.assign(static_cast<std::size_t>(slots), -1);
    } catch (const std::bad_alloc&) {
        zvdup1.reset();
        memory_ran_out("ALLHST", "the hash table of the duplicates check", bytes_of<int>(slots));
    }
    zvdup1.lenhashtable = slots;
}

// The first `length` characters of text, blank-padded, in upper case when
// asked, written into form. The look-ups of large lists reuse one buffer, so
// that a name costs no allocation.
void comparison_form(std::string_view text, int length, bool ignorecase, std::string& form) {
    const auto n = static_cast<std::size_t>(std::max(length, 0));
    const std::string_view kept = text.substr(0, n);
    form.assign(kept);
    form.resize(n, ' ');
    if (ignorecase) {
        for (char& c : form) c = to_upper_ascii(c);
    }
}

// Whether name, blank-padded or cut to lenstring characters, has the
// comparison form `form` (whose length is the number of characters
// compared). Compared in place: the look-ups of large lists make no copies.
bool same_form(std::string_view form, std::string_view name, int lenstring, bool ignorecase) {
    const std::size_t stored = std::min(name.size(), static_cast<std::size_t>(std::max(lenstring, 0)));
    for (std::size_t i = 0; i < form.size(); ++i) {
        char c = i < stored ? name[i] : ' ';
        if (ignorecase) c = to_upper_ascii(c);
        if (c != form[i]) return false;
    }
    return true;
}

}  // namespace

void allhst(std::string_view action, int n, std::string& errmes) {
    const bool exists = zvdup1.lenhashtable > 0;
    const std::string_view what = trim_right(action);
    if (what == std::string_view("p")) {
        if (exists) {
            error_stop("ALLHST", errmes, alloc_err_id, 5014);
            return;
        }
        new_table(n);
    } else if (what == std::string_view("d")) {
        if (!exists) {
            error_stop("ALLHST", errmes, dealloc_err_id, 1);
            return;
        }
        zvdup1.reset();
        new_table(n);
    } else {
        set_errmes(errmes, "E-Unexpected ACTION");
        error_stop("ALLHST", "E-Unexpected ACTION", prog_err_id);
    }
}

void dallhst(std::string& /*errmes*/) { zvdup1.reset(); }

void zvelfhsh(std::string_view value, int tablesize, int& hash, std::string& /*errmes*/) {
    const std::string_view text = trim_right(value);
    std::uint32_t h = 0;
    for (std::size_t i = text.size(); i-- > 0;) {
        h = (h << 4) + static_cast<unsigned char>(text[i]);
        const std::uint32_t g = h & 0xF0000000u;
        if (g != 0) h ^= g >> 24;
        h &= ~g;
    }
    hash = tablesize >= 1 ? static_cast<int>(h % static_cast<std::uint32_t>(tablesize)) + 1 : 0;
}

void zvhashpr(std::string_view s, std::span<const std::string> theset, int sizset, int lenstring,
              int lenstringstocheck, bool ignorecase, std::span<const int> hashtable, int sizhash, int& pos,
              int& stat, int& skips, std::string& errmes) {
    if (sizset == 0) {
        pos = 1;
        stat = 0;
        return;
    }
    thread_local std::string s2;
    comparison_form(s, lenstringstocheck, ignorecase, s2);
    int first = 0;
    zvelfhsh(s2, sizhash, first, errmes);

    // slots beyond what the caller's table holds are out of range too
    const long long usable_slots = std::min<long long>(sizhash, static_cast<long long>(hashtable.size()));
    const long long usable_names = std::min<long long>(sizset, static_cast<long long>(theset.size()));
    int inx = first;
    while (true) {
        if (inx < 1 || inx > usable_slots) {
            probe_error("E-Inx out of range", errmes);
            return;
        }
        const int q = hashtable[static_cast<std::size_t>(inx - 1)];
        if (q == -1) {
            pos = inx;
            stat = 0;
            return;
        }
        if (q < 1 || q > sizhash || q > usable_names) {
            probe_error("E-Q out of range", errmes);
            return;
        }
        if (same_form(s2, theset[static_cast<std::size_t>(q - 1)], lenstring, ignorecase)) {
            pos = q;
            stat = 1;
            return;
        }
        inx = inx == sizhash ? 1 : inx + 1;
        if (inx == first) {
            probe_error("E-Hash table full", errmes);
            return;
        }
        ++skips;
    }
}

}  // namespace base
