// kyclos: what the stored Command file holds of closure and shock statements.
#include <array>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "closure/closure.h"
#include "input/statement_queries.h"

namespace closure {

namespace {

// The statements this scan takes, each given back by its number, so that a
// statement that some earlier reader had taken stays taken. They are given
// back at each restore and, whatever happens, when the scan ends.
class scan_marks {
public:
    explicit scan_marks(input::zvcm_module& cm) : cm_(cm) {}
    ~scan_marks() { restore(); }
    scan_marks(const scan_marks&) = delete;
    scan_marks& operator=(const scan_marks&) = delete;

    // The next untaken statement beginning with key (taken), 0 when none.
    int take(std::string_view key, std::string& errmes) {
        int number = 0;
        input::cmgnck(key, number, cm_, errmes);
        if (number > 0) taken_.push_back(number);
        return number;
    }
    // The first of the keys that has a statement.
    template <std::size_t N>
    int take_first(const std::array<std::string_view, N>& keys, std::string& errmes) {
        for (std::string_view key : keys) {
            if (const int number = take(key, errmes); number > 0 || failed(errmes)) return number;
        }
        return 0;
    }
    void restore() {
        for (int number : taken_) {
            int& start = cm_.cmst[static_cast<std::size_t>(number - 1)];
            start = std::abs(start);
        }
        taken_.clear();
    }

private:
    input::zvcm_module& cm_;
    std::vector<int> taken_;
};

constexpr std::array<std::string_view, 7> closure_keys = {"exogenous", "endogenous", "modify", "rest",
                                                          "swap",      "use",        "take"};
constexpr std::array<std::string_view, 8> levels_keys = {"final_level",    "tfinal_level",    "change",
                                                         "achange",        "tchange",         "percent_change",
                                                         "apercent_change", "tpercent_change"};
constexpr std::array<std::string_view, 3> shock_keys = {"shock", "ashock", "tshock"};

// Statement number holds "rate%" (a "%" with "rate" in any case just before
// it, within the statement).
bool has_rate_percent(const input::zvcm_module& cm, int number) {
    const int s = std::abs(cm.cmst[static_cast<std::size_t>(number - 1)]);
    const int e = cm.cmen[static_cast<std::size_t>(number - 1)];
    for (int p = s + 4; p <= e; ++p) {
        if (cm.cmch[static_cast<std::size_t>(p - 1)] != '%') continue;
        const std::string_view before(&cm.cmch[static_cast<std::size_t>(p - 5)], 4);
        if (base::equal_ignore_case(before, "rate")) return true;
    }
    return false;
}

// Statement number takes its values from a coefficient: "= coefficient" or
// "= select <word> coefficient".
bool takes_coefficient(const input::zvcm_module& cm, int number, std::string& errmes) {
    const int length = cm.cmen[static_cast<std::size_t>(number - 1)] -
                       std::abs(cm.cmst[static_cast<std::size_t>(number - 1)]) + 1;
    std::string word;
    int position = 1;
    while (position <= length) {
        int nextp = 0;
        word.clear();  // an empty word receives the whole word found
        input::cmgnwc(word, number, position, nextp, 0, cm, errmes);
        if (failed(errmes) || word == ";") return false;
        if (word == "=") {
            int after = 0;
            word.clear();
            input::cmgnwc(word, number, nextp, after, 0, cm, errmes);
            if (failed(errmes)) return false;
            if (base::equal_ignore_case(word, "coefficient")) return true;
            if (!base::equal_ignore_case(word, "select")) return false;
            word.clear();
            input::cmgnwc(word, number, after, nextp, 1, cm, errmes);
            return !failed(errmes) && base::equal_ignore_case(word, "coefficient");
        }
        if (nextp <= position) return false;
        position = nextp;
    }
    return false;
}

}  // namespace

void kyclos(bool& doclos, bool& doshck, bool& isfnlv, input::zvcm_module& cm, std::string& errmes) {
    BRANTEL_CALLINFO("KYCLOS");
    doclos = doshck = isfnlv = false;
    [&] {
        scan_marks marks(cm);
        // Closure statements.
        doclos = marks.take_first(closure_keys, errmes) > 0;
        marks.restore();
        if (failed(errmes) || !doclos) {
            doshck = false;
            return;
        }
        // A levels or change kind of shock.
        if (marks.take_first(levels_keys, errmes) > 0) {
            isfnlv = true;
            doshck = true;
            return;
        }
        if (failed(errmes)) return;
        // "rate%" in a "shock" statement.
        while (!isfnlv) {
            const int number = marks.take("shock", errmes);
            if (number == 0 || failed(errmes)) break;
            isfnlv = has_rate_percent(cm, number);
        }
        marks.restore();
        if (failed(errmes)) return;
        // Shock statements.
        doshck = marks.take_first(shock_keys, errmes) > 0;
        marks.restore();
        if (!doshck || failed(errmes)) return;
        // Values from a coefficient.
        while (!isfnlv) {
            const int number = marks.take_first(shock_keys, errmes);
            if (number == 0 || failed(errmes)) break;
            isfnlv = takes_coefficient(cm, number, errmes);
            if (failed(errmes)) break;
        }
    }();
    // An automated homogeneity simulation makes its own closure and shocks.
    if (input::kybas1_cmf.autohomosimtodo != ' ') {
        doclos = doshck = isfnlv = true;
    }
}

}  // namespace closure
