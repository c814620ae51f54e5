// fhsmis and its step routine fhsmns: the subset relation through declared
// subsets, found by a depth-first walk over chains of declarations in which no
// set occurs twice.

#include "model_tables/subset_relation.h"

#include <algorithm>
#include <utility>

#include "base/reporters.h"
#include "base/termination.h"
#include "model_tables/set_tables.h"

namespace model_tables {
namespace {

subset_post_simulation_letter fhsssp_hook;

// The post-simulation letter of declaration i from the subset table; the
// column is created ("n" for every declaration in use) when it does not exist.
char table_letter(int i, int numss) {
    if (!ss.sspostsim.allocated()) {
        ss.sspostsim.allocate(numss, 'n');
    }
    if (i < 1 || i > ss.sspostsim.size()) {
        return 'n';
    }
    return ss.sspostsim(i);
}

char hook_letter(int i, int numss, std::string& errmes) {
    if (fhsssp_hook) {
        return fhsssp_hook(i, errmes);
    }
    if (!ss.sspostsim.allocated() || i < 1 || i > ss.sspostsim.size()) {
        return 'n';
    }
    (void)numss;
    return ss.sspostsim(i);
}

int entry(std::span<const int> a, int i) {
    return i >= 1 && static_cast<std::size_t>(i) <= a.size() ? a[static_cast<std::size_t>(i - 1)] : 0;
}

}  // namespace

void set_fhsssp_hook(subset_post_simulation_letter hook) { fhsssp_hook = std::move(hook); }

void fhsmis(int setno1, int setno2, bool ignorepostsimss, int numss, std::span<const int> ssltsn,
            std::span<const int> ssbgsn, bool& answer, int& level, std::string_view dname, int ssdcsk,
            std::span<int> ssdecn, std::string& errmes) {
    answer = false;
    level = 0;
    if (setno1 == setno2) {
        answer = true;
        return;
    }
    // Declarations beyond the table are never read.
    const int usable = std::min<int>(numss, static_cast<int>(std::min(ssltsn.size(), ssbgsn.size())));

    // The common case: one declaration says it.
    for (int i = 1; i <= usable; ++i) {
        if (ignorepostsimss && hook_letter(i, numss, errmes) == 'y') {
            continue;
        }
        if (entry(ssltsn, i) == setno1 && entry(ssbgsn, i) == setno2) {
            base::incpar(ssdcsk + 1, static_cast<int>(ssdecn.size()), dname, errmes);
            ssdecn[static_cast<std::size_t>(ssdcsk)] = i;
            answer = true;
            level = 1;
            return;
        }
    }

    // Chains, in depth-first order.
    int curlev = 0;
    while (true) {
        bool found = false;
        fhsmns(setno1, curlev, ignorepostsimss, usable, ssltsn, ssbgsn, dname, ssdcsk, ssdecn, found, errmes);
        if (!found) {
            return;
        }
        const int last = ssdecn[static_cast<std::size_t>(ssdcsk + curlev - 1)];
        if (entry(ssbgsn, last) == setno2) {
            answer = true;
            level = curlev;
            return;
        }
    }
}

void fhsmns(int setno, int& curlev, bool ignorepostsimss, int numss, std::span<const int> ssltsn,
            std::span<const int> ssbgsn, std::string_view dname, int ssdcsk, std::span<int> ssdecn, bool& found,
            std::string& errmes) {
    found = false;
    if (numss <= 0) {
        return;
    }
    if (curlev < 0) {
        base::set_errmes(errmes, "E-CURLEV must not be negative");
        base::error_stop("FHSMNS", "E-CURLEV must not be negative", base::prog_err_id);
        return;
    }
    const int usable = std::min<int>(numss, static_cast<int>(std::min(ssltsn.size(), ssbgsn.size())));
    const auto chain = [&](int l) { return ssdecn[static_cast<std::size_t>(ssdcsk + l - 1)]; };
    const auto ignored = [&](int j) { return ignorepostsimss && table_letter(j, numss) == 'y'; };
    // A declaration may follow levels 1..upto of the chain when its big set is
    // usable and is none of the chain's sets.
    const auto may_follow = [&](int j, int upto) {
        const int big = entry(ssbgsn, j);
        if (big == 0 || big == setno || big == entry(ssltsn, j)) {
            return false;
        }
        for (int l = 1; l <= upto; ++l) {
            if (entry(ssltsn, chain(l)) == big) {
                return false;
            }
        }
        return true;
    };

    // Extend the chain by one declaration.
    const int endset = curlev == 0 ? setno : entry(ssbgsn, chain(curlev));
    for (int j = 1; j <= usable; ++j) {
        if (ignored(j) || entry(ssltsn, j) != endset || !may_follow(j, curlev)) {
            continue;
        }
        base::incpar(ssdcsk + curlev + 1, static_cast<int>(ssdecn.size()), dname, errmes);
        ++curlev;
        ssdecn[static_cast<std::size_t>(ssdcsk + curlev - 1)] = j;
        found = true;
        return;
    }

    // Backtrack: the next alternative at the deepest level that has one.
    for (int l = curlev; l >= 1; --l) {
        const int k0 = chain(l);
        const int h = entry(ssltsn, k0);
        for (int k = k0 + 1; k <= usable; ++k) {
            if (ignored(k) || entry(ssltsn, k) != h || !may_follow(k, l - 1)) {
                continue;
            }
            ssdecn[static_cast<std::size_t>(ssdcsk + l - 1)] = k;
            curlev = l;
            found = true;
            return;
        }
        curlev = l - 1;
    }
}

}  // namespace model_tables
