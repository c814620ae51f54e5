// The Closure Information file and the Set/Variable Information file: text
// files that describe the model's sets and variables for other programs and
// for the user. Both have the sections #SETS, #VARIABLES, #VCSTAT, #VCTP,
// #SUBSETS and #NCVARIABLES; the Closure Information file also shows which
// components of each condensed variable are exogenous.
//
// kywcli opens the file and lists the condensed and backsolved variables,
// enwcli writes the first five sections, vncsvi writes #NCVARIABLES. They work
// on copies: the model tables are never changed. The Set/Variable Information
// file is written before the closure exists and never reads it.
//
// A stop while a file is written removes the file: no partial file is kept.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace closure {

// The sets as the files describe them. elad(i) is the 1-based position in stel
// of set i's first element name; a negative size means "not yet known".
struct information_sets {
    int numst = 0;
    std::span<const std::string> stnam;  // 12 characters
    std::span<const int> ssz;
    std::span<const std::string> stlb;   // labels
    std::span<const char> stelst;        // "k": element names known and listed
    std::span<const int> elad;
    std::span<const std::string> stel;   // element names, 12 characters
};

// The subset relations (#SUBSETS is written only when wrss).
struct information_subsets {
    bool wrss = true;
    int numss = 0;
    std::span<const int> ssltsn;
    std::span<const int> ssbgsn;
};

// Variables in model order (or, for enwcli, the listed variables). vcstn
// holds the argument set numbers one variable after another.
struct information_variables {
    int numvc = 0;
    std::span<const std::string> vcnam;  // 15 characters
    std::span<const int> ncp;            // numbers of components
    std::span<const char> vcstat;        // "c" condensed, "b" backsolved, others
    std::span<const int> vcnind;
    std::span<const std::string> vclb;   // labels
    std::span<const int> vcstn;
};

// The exogenous components of the condensed variables (counts excmp per
// condensed variable and the component list exlst(1..texlst)).
struct information_closure {
    std::span<const int> excmp;
    std::span<const int> exlst;
};

// Opens file_name as a new text file on a new unit (cliun) described as
// "CLIUN" and writes #SETS to #SUBSETS for the condensed and backsolved
// variables (status "c" or "b", in model order), then names the file on the
// terminal and LOG file. action "cli": the closure shows in the status letters
// and component lines (closure must hold the exogenous counts of the
// condensed variables); "svi": it is not read. vctp holds the type letters of
// the listed variables. The unit is left open for vncsvi.
void kywcli(std::string_view action, std::string_view file_name, int& cliun, const information_sets& sets,
            const information_variables& vars, const information_closure& closure, std::span<const char> vctp,
            const information_subsets& subsets, std::string& errmes);

// Writes #SETS, #VARIABLES, #VCSTAT (when wrstat and the first status is not
// "?"), #VCTP and #SUBSETS for the variables given (action "cli" or "svi").
void enwcli(std::string_view action, int cliun, const information_sets& sets, const information_variables& vars,
            std::span<const int> orexco, std::span<const int> orexli, bool wrstat, std::span<const char> vctp,
            const information_subsets& subsets, std::string& errmes);

// Writes #NCVARIABLES: the variables whose status is neither "c" nor "b", over
// all the model's variables (action "svi").
void vncsvi(std::string_view action, int sviun, const information_variables& vars, std::string& errmes);

// Claims file_name as an output of the run, as the file of action "cli" or
// "svi" (a name that the run reads or that another output has stops the run);
// claiming it again for the same file later is no clash.
void claim_information_file(std::string_view action, std::string_view file_name, std::string& errmes);

// The whole file as the run writes it, from the run's tables: action "cli"
// (after the closure) or "svi" (before it). Claims file_name as an output of
// the run, then kywcli + vncsvi, then closes the file keeping it.
void write_information_file(std::string_view action, std::string_view file_name, std::string& errmes);

}  // namespace closure
