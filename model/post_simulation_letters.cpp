// fhsstp, fhsssp, fhscsp: whether a set, a subset relation or a coefficient
// belongs to the post-simulation part of the model, from its letter in the
// table at the moment of the call.
#include <functional>
#include <string>
#include <string_view>

#include "base/fixed_text.h"
#include "base/output.h"
#include "model/callbacks.h"
#include "model/checks.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/set_tables.h"

namespace model {

namespace {

struct letter_table {
    const model_tables::column<char>& letters;
    std::string_view number_label;   // ", SETNO="
    std::string_view range_message;  // a number beyond the table
    std::string_view message;        // a letter other than "y" or "n"
    std::string_view routine;
};

void set_letter(std::string& psimch, char letter) {
    if (psimch.empty()) {
        psimch.assign(1, letter);
    } else {
        base::assign_fixed(psimch, std::string_view(&letter, 1));
    }
}

// The pattern of the three callbacks; `more` prints what follows the first
// line of a bad letter.
void answer(std::int32_t no, const letter_table& table, std::string& psimch, std::string& errmes,
            const std::function<void()>& more = nullptr) {
    if (no <= 0) {
        set_letter(psimch, 'n');
        return;
    }
    // A number beyond the table has no letter to read.
    if (no > table.letters.size()) {
        detail::stop(table.routine, table.range_message, base::prog_err_id, errmes);
        return;
    }
    set_letter(psimch, table.letters(no));
    const std::string_view trimmed = base::trim_right(psimch);
    if (trimmed == "n" || trimmed == "y") return;

    base::zv_to_out_2("t", 0, std::string("PSIMCH=\"").append(trimmed).append("\"").append(table.number_label),
                      std::to_string(no));
    if (more) more();
    detail::stop(table.routine, table.message, base::prog_err_id, errmes);
}

}  // namespace

void fhsstp(std::int32_t setno, std::string& psimch, std::string& errmes) {
    answer(setno,
           {model_tables::st.stpostsim, ", SETNO=", "E-SETNO beyond the set table", "E-Invalid value for STPOSTSIM",
            "FHSSTP"},
           psimch, errmes);
}

void fhsssp(std::int32_t ssno, std::string& psimch, std::string& errmes) {
    using model_tables::ss;
    answer(ssno,
           {ss.sspostsim, ", SSNO=", "E-SSNO beyond the subset table", "E-Invalid value for SSPOSTSIM", "FHSSSP"},
           psimch, errmes, [ssno] {
               const auto number = [](const model_tables::column<std::int32_t>& c, std::int32_t i) {
                   return i <= c.size() ? std::to_string(c(i)) : std::string("?");
               };
               base::zv_to_out_4("t", 0, "LitSetNo=", number(ss.ssltsn, ssno), ", BigSetNo=",
                                 number(ss.ssbgsn, ssno));
           });
}

void fhscsp(std::int32_t csno, std::string& psimch, std::string& errmes) {
    answer(csno,
           {model_tables::cs.cspostsim, ", CSNO=", "E-CSNO beyond the coefficient table",
            "E-Invalid value for CSPOSTSIM", "FHSCSP"},
           psimch, errmes);
}

}  // namespace model
