// The terminal dialogues that choose variable components: the menu chss (all,
// macros, none, one, a few, some, lists, which), its line-command chooser
// chssl (commands a, s, m, w, c, f, q and ?), and the sub-dialogues chfew,
// chsome, chgcn, rdcmp and avlc. Every answer is read through the line reader,
// so a Stored-input file can replay a whole dialogue. The candidates come in
// and the chosen components go out as component lists.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "input/component_syntax.h"
#include "input/component_statements.h"

namespace input {

// The menu. globan: the choices offered, in menu order, from "amn1fsLw".
// Returns when a valid choice has been made; stops the run otherwise. The
// result list must hold at least nvar entries (reported as name1). bset and
// sset are work flag arrays of one character per component of all variables.
void chss(std::string_view olddes, std::string_view newdes, std::string_view globan, const variable_set& vars,
          std::string_view name1, const component_list_view& candidates, component_list_ref result, int& totalc,
          int llinew, std::span<char> bset, std::span<char> sset, const component_tables& t, choice_order& order,
          std::string& errmes);

// The line commands. The chosen set is built in sset (from position 1) and
// scomp; slist (capacity its size, reported as dslnam) holds the offsets of the
// variables and the numbers read while the dialogue runs, and the chosen list
// at the end. quit: the user gave up (the caller discards the result).
void chssl(const variable_set& vars, const component_list_view& candidates, std::span<char> bset,
           std::string_view bname, std::string_view sname, bool& quit, int& nchosn, std::span<int> scomp,
           std::string_view dslnam, std::span<int> slist, int& tslist, std::span<char> sset, int mmline,
           const component_tables& t, choice_order& order, std::string& errmes);

// The items of one a or s command in line from position startp.
void chasl(std::string_view line, int startp, const variable_set& vars, std::span<const int> colbf,
           std::string_view bsdesc, std::string_view ssdesc, choice_flags& f, char which, char newval, char tmpval,
           std::string_view dname, int skcomp, std::span<int> comps, int llinew, const component_tables& t,
           int mmarg, choice_order& order, std::string& errmes);

// The chosen set so far: components flagged setch in sset (after sksset).
void chwch(int unit, const variable_set& vars, std::span<const int> scomp, std::span<const char> sset, int sksset,
           std::string_view setdes, char setch, int linwid, std::string& errmes);

// The general help, or the help for each command named in line after startp.
void chhlp(std::string_view line, int startp, std::string_view bname, std::string_view sname, std::string& errmes);

// All candidate components of one (numcho 1), a few (numcho n), or a number
// asked for (numcho 0) of named variables.
void chfew(const variable_set& vars, std::span<const int> colbf, choice_flags& f, std::string_view olddes,
           std::string_view newdes, int numcho, choice_order& order, int llinew, bool& doneok, std::string& errmes);

// For each variable with candidates: all, some, none, or which.
void chsome(std::string_view olddes, std::string_view newdes, const variable_set& vars, std::span<const int> colbf,
            const component_list_view& original, choice_flags& f, int llinew, std::string_view dname, int skcomp,
            std::span<int> comps, bool& doneok, std::string& errmes);

// How many and which components (at most ncomp0) of variable vname.
void chgcn(std::string_view vname, int ncomp0, std::string_view desc, std::string_view dname, int skcomp,
           std::span<int> comps, int llinew, int& ncmp, bool& doneok, std::string& errmes);

// Exactly ntot component numbers, over as many lines as needed; reply "ok" or "no".
void rdcmp(std::string_view dname, std::span<int> comp, int ntot, int skip, int llinew, std::string& reply,
           std::string& errmes);

// Which components of variable wanted are candidates; nlistu is the number of
// list entries of the variables before it.
void avlc(std::string_view desc, int wanted, const variable_set& vars, const component_list_view& candidates,
          int nlistu, int llinew, std::string& errmes);

}  // namespace input
