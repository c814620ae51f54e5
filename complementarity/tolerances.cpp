// kycpbt: the expression and variable tolerances of every complementarity,
// from the Command file's tolerance statements. All "complementarity
// tolerance =" statements are taken first, in file order, then the
// "expression_tolerance =" ones, then the "variable_tolerance =" ones; each
// sets the model-wide value or that of one named complementarity, and a
// tolerance may be set only once for the same entry. Leaves cpeactol and
// cpbactol of memory::jwcomp filled for complementarities 1..numcp.
#include "complementarity/tolerances.h"

#include <array>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "base/callinfo.h"
#include "base/convert.h"
#include "base/fixed_text.h"
#include "base/reporters.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "input/command_file.h"
#include "input/messages.h"
#include "input/statement_queries.h"
#include "memory/work_arrays.h"

namespace complementarity {

namespace {

using input::detail::say;

// The three kinds of statement, in the order they are taken.
enum class tol_kind { both, expression, variable };

struct tol_statement_kind {
    tol_kind kind;
    std::string_view key;      // the statement's first words
    std::string_view setting;  // its name in the conflict message
};

constexpr std::array<tol_statement_kind, 3> tol_kinds{{
    {tol_kind::both, "complementarity tolerance =", "tolerance"},
    {tol_kind::expression, "complementarity expression_tolerance =", "expression_tolerance"},
    {tol_kind::variable, "complementarity variable_tolerance =", "variable_tolerance"},
}};

// What has been set for one entry (0 the whole model, k complementarity k):
// letter 1 an expression tolerance, letter 2 a variable tolerance, letter 3
// both by one "tolerance" statement; and the values set. The values reach the
// tables only once every statement has been accepted.
struct tol_record {
    char expression = 'n';
    char variable = 'n';
    char both = 'n';
    float expression_value = dfexptol;
    float variable_value = dfbndtol;
};

void tol_stop(std::string& errmes, std::string_view message, int kind) {
    input::detail::stop("KYCPBT", errmes, message, kind);
}

// Word `wrdno` of statement cmdnum (1-based) and the store position of its
// first character.
std::string tol_word(int cmdnum, int wrdno, int& store_pos, std::string& errmes) {
    const input::zvcm_module& cm = input::zvcm;
    std::string word;
    int nextp = 0;
    input::cmgnwc(word, cmdnum, 1, nextp, wrdno - 1, cm, errmes);
    const int start = std::abs(cm.cmst[static_cast<std::size_t>(cmdnum - 1)]);
    store_pos = start + nextp - static_cast<int>(word.size()) - 1;
    return word;
}

}  // namespace

void kycpbt(bool iscmdf, std::string& errmes) {
    BRANTEL_CALLINFO("KYCPBT");
    memory::jwcomp_module& jw = memory::jwcomp;
    const int numcp = jw.numcp;
    if (numcp < 0 || numcp > jw.cpeactol.size() || numcp > jw.cpbactol.size() || numcp > jw.cpchar.size()) {
        tol_stop(errmes, "E-Complementarity tables smaller than NUMCP", base::prog_err_id);
        return;
    }

    // Without a Command file every tolerance is the default.
    if (!iscmdf) {
        for (int k = 1; k <= numcp; ++k) {
            jw.cpeactol(k) = dfexptol;
            jw.cpbactol(k) = dfbndtol;
        }
        return;
    }

    // Every statement, the "tolerance" ones first.
    std::vector<tol_record> records;
    try {
        records.resize(static_cast<std::size_t>(numcp) + 1);
    } catch (const std::bad_alloc&) {
        base::memory_ran_out("KYCPBT", "the tolerance records", base::bytes_of<tol_record>(std::int64_t{numcp} + 1));
    }
    const input::zvcm_module& cm = input::zvcm;
    for (;;) {
        int cmdnum = 0;
        const tol_statement_kind* found = nullptr;
        for (const tol_statement_kind& k : tol_kinds) {
            input::cmgnck(k.key, cmdnum, input::zvcm, errmes);
            if (cmdnum > 0) {
                found = &k;
                break;
            }
        }
        if (found == nullptr) break;
        const int start = std::abs(cm.cmst[static_cast<std::size_t>(cmdnum - 1)]);

        // The value.
        int value_pos = 0;
        const std::string value_word = tol_word(cmdnum, 4, value_pos, errmes);
        bool isok = false;
        float value = 0.0F;
        std::string local(base::llerrmes, ' ');
        base::zvchtr(value_word, isok, value, local);
        if (!isok) {
            input::cmsep("sm", cmdnum, value_pos, cm, errmes);
            say(" Expected real value for complementarity tolerance");
            tol_stop(errmes, "E-real value complementarity tolerance not valid", base::user_err_id);
            return;
        }

        // Model-wide, or one named complementarity.
        int name_pos = 0;
        const std::string name = tol_word(cmdnum, 5, name_pos, errmes);
        int entry = 0;
        if (name != ";") {
            for (int k = 1; k <= numcp && entry == 0; ++k) {
                const std::string& field = jw.cpchar(k);
                const std::string_view cpname =
                    field.size() > 3 ? std::string_view(field).substr(3, 20) : std::string_view();
                if (base::equal_ignore_case_and_trailing_blanks(cpname, name)) entry = k;
            }
            if (entry == 0) {
                input::cmsep("sm", cmdnum, name_pos, cm, errmes);
                say(" Complementarity name \"" + name + "\" not in model");
                tol_stop(errmes, "E-Complementarity name not found", base::user_err_id);
                return;
            }
        }

        // A tolerance already set for this entry is refused.
        tol_record& r = records[static_cast<std::size_t>(entry)];
        bool conflict = false;
        switch (found->kind) {
            case tol_kind::expression: conflict = r.expression == 'y' || r.both == 'y'; break;
            case tol_kind::variable: conflict = r.variable == 'y' || r.both == 'y'; break;
            case tol_kind::both: conflict = r.expression == 'y' || r.variable == 'y' || r.both == 'y'; break;
        }
        if (conflict) {
            input::cmsep("sm", cmdnum, start, cm, errmes);
            std::string setting(found->setting);
            if (entry > 0) setting += " for complementarity " + name;
            say(" Complementarity " + setting + " has already been set.");
            tol_stop(errmes, "E-conflict in setting complementarity tolerance", base::user_err_id);
            return;
        }

        // The setting.
        const bool sets_expression = found->kind != tol_kind::variable;
        const bool sets_variable = found->kind != tol_kind::expression;
        if (sets_expression) {
            r.expression = 'y';
            r.expression_value = value;
        }
        if (sets_variable) {
            r.variable = 'y';
            r.variable_value = value;
        }
        if (found->kind == tol_kind::both) r.both = 'y';
    }

    // What no named statement set takes the model-wide value (the
    // default when no model-wide statement set it either).
    const tol_record& model = records[0];
    for (int k = 1; k <= numcp; ++k) {
        const tol_record& r = records[static_cast<std::size_t>(k)];
        jw.cpeactol(k) = r.expression == 'y' ? r.expression_value : model.expression_value;
        jw.cpbactol(k) = r.variable == 'y' ? r.variable_value : model.variable_value;
    }
}

}  // namespace complementarity
