// Choosing variable components from Command-file statements, and the routines
// that mark one variable's chosen components in a flag array, shared with the
// terminal dialogues.
//
// cmchss reads the statements that begin with a keyword ("cumulatively-
// retained endogenous", "XAC-retained", "subtotal") and turns them into a new
// component list, a subset of the candidates. The words of a statement are:
//   %all, %none, %macro, %scalar   (any case, in full)
//   (SET1,SET2,...)                every candidate variable over exactly these sets
//   v(a1,a2,...)                   the components of v that the arguments give
//   v [numbers]                    all of v's candidates, or the numbers listed
// A component chosen twice is an error. Every error in a statement shows the
// statement with a marker and stops the run.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "input/command_file.h"
#include "input/component_syntax.h"

namespace input {

// A component list (as the solver keeps them everywhere: counts per
// variable, list, list length); the list span's size is its capacity.
struct component_list_ref {
    std::span<int> count;
    int& length;
    std::span<int> list;
};
struct component_list_view {
    std::span<const int> count;
    int length = 0;
    std::span<const int> list;
};

// The variables the choosing routines work on.
struct variable_set {
    int nvar = 0;
    std::span<const std::string> var;     // names
    std::span<const int> vectle;          // number of components of each
};

// The flags of one choice: candidates (bigset, read from position skbset+1;
// a candidate's flag is bigval, checked only with chkbig; bgcomp the number of
// candidates of each variable) and chosen components (subset, written from
// position sksset+1; sscomp the number chosen of each variable, kept up to
// date). bigset and subset may be the same array.
struct choice_flags {
    std::span<const char> bigset;
    int skbset = 0;
    bool chkbig = true;
    char bigval = 'y';
    std::span<const int> bgcomp;
    std::span<char> subset;
    int sksset = 0;
    std::span<int> sscomp;
};

// Where a statement word was, for the marker of messages (cmdnum 0: unknown).
struct statement_position {
    int cmdnum = 0;
    int cmdpos = 0;
};

// Run option of the shock set-up: a variable without exogenous components may
// be named as shocked (nothing is then chosen).
struct shock_choice_options {
    bool sh0xok = false;
};
inline shock_choice_options shock_choice;

// One variable: which "a" chooses all its components (only candidates with
// chkbig), "s" the number components comps(skcomp+1 ..). Chosen flags become
// newval (first character; an empty string is a blank), via the temporary
// letter tmpval. vnum, nadd (newly chosen), notnew (chosen before); doneok
// false (after a report) only in recovery mode. With set information (tables
// not null) component labels show element names; levels names stand for
// their variables when names.levok.
void cai1v2(const variable_set& vars, std::span<const int> colbf, std::string_view bsdesc, std::string_view ssdesc,
            choice_flags& f, std::string_view vname, std::string_view which, std::string_view newval,
            std::string_view tmpval, int& vnum, std::span<const int> comps, int skcomp, int number, int llinew,
            int& nadd, int& notnew, const variable_names& names, const component_tables* tables,
            statement_position where, bool& doneok, std::string& errmes);

// cai1v2 for the terminal dialogues: no levels names, no set information, no
// statement position.
void chai1v(const variable_set& vars, std::span<const int> colbf, std::string_view bsdesc, std::string_view ssdesc,
            choice_flags& f, std::string_view vname, std::string_view which, std::string_view newval,
            std::string_view tmpval, int& vnum, std::span<const int> comps, int skcomp, int number, int llinew,
            int& nadd, int& notnew, bool& doneok, std::string& errmes);

// The order in which variables were chosen (wanted or not, list, count).
struct choice_order {
    bool remord = false;
    std::span<int> vord;
    int* nvch = nullptr;
};
// Appends variable vnum to the order unless it is there already.
void note_chosen_variable(choice_order& order, int vnum, std::string_view caller, std::string& errmes);

// Chooses all candidate components of every variable whose arguments are
// exactly the sets arg(1..narg) (narg 0: the macro variables); nfound is how
// many matched. Candidates and counts as in f (oldcom = f.bgcomp).
void chsvs(std::string_view olddes, std::string_view newdes, const variable_set& vars, std::span<const int> colbf,
           const component_tables& t, choice_flags& f, int llinew, int narg, std::span<const int> arg, int& nfound,
           choice_order& order, char newval, std::string& errmes);

// The variable name at statement position beginp of statement cmdnum, and the
// component numbers that follow it: which "a" (none) or "s"; comps(1..ncmp);
// isinc; nextp the position of the word that ended the list (or followed the
// name), which the caller reads next.
void cmgvcl(int cmdnum, int beginp, int& nextp, std::string& vnam, std::string& which, const variable_set& vars,
            const variable_names& names, std::string_view dname, std::span<int> comps, int& ncmp, bool& isinc,
            const zvcm_module& cm, std::string& errmes);

// The argument list that starts at the first "(" of the word at beginp and
// may run on over further words; nextp is the position after the word that
// holds the ")".
void cmgas(int cmdnum, int beginp, int& nextp, const component_tables& t, bool argeok, int mmarg, clas_result& out,
           const zvcm_module& cm, std::string& errmes);

// What cmchss does when there is no statement: deflt "a" all candidates, "n"
// nothing, "d" the default list, "?" stop (the statement is required).
struct cmchss_request {
    std::string_view olddes;     // the candidates, for messages
    std::string_view newdes;     // the keyword, and the chosen set in messages
    char deflt = 'a';
    std::string_view name1;      // name of the result list's capacity
    std::string_view dname;      // name of the component work array's capacity
    int llinew = 80;
    std::string* sbtdes = nullptr;  // subtotal description (its size is the longest allowed)
};

// Builds the new component list from the statements beginning with newdes (a
// subtotal: the next one only). The result list needs room for nvar entries.
void cmchss(const cmchss_request& req, const variable_set& vars, const component_list_view& candidates,
            const component_list_view& defaults, component_list_ref result, int& totalc, std::span<char> bset,
            std::span<char> sset, std::span<int> comps, const component_tables& t, const variable_names& names,
            zvcm_module& cm, std::string& errmes);

}  // namespace input
