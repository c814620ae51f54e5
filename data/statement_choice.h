// Which of the model's statements run in a pass, and which coefficients must
// have values in it.
//
// `kyrftd` is called by the run driver at the start of every pass, before the
// first statement routine of the pass. It rebuilds from scratch the letter
// `doig` of every statement ("y" carried out in this pass, "n" not) and the
// letter `cscalc` of every coefficient ("y" must have a value in this pass):
// a statement that is carried out marks the coefficients it uses, and a
// statement that computes a marked coefficient is then carried out too. It
// reads the statement, coefficient, variable, write, formula and loop tables
// of model_tables/, the pass state of modules jwinc1 (memory/), kyrun1 and
// psimmod1 (run_files/), `doasch` and `homotypetocheck` of module kybas1 and
// the debug switches; the rest comes in `kyrftd_switches`. In the first pass
// it reads the header "CSRC" of the Auxiliary Table file.
//
// `kylssw` finds the last pre-simulation WRITE to a new file, after which the
// run driver places its one-time steps in the first pass.
#pragma once

#include <cstdint>
#include <string>

namespace data {

// What the run driver hands to kyrftd besides the modules it reads.
struct kyrftd_switches {
    // The run does writes, displays and assertions at all (the model has such
    // statements and the options NWR, NDS and NAS leave them on); the driver
    // clears dowr and dods for passes that must neither write nor display.
    bool dowr = false;
    bool dods = false;
    bool doas = false;
    // The MYX file itself has WRITE and DISPLAY statements (AXS record).
    bool dowro = false;
    bool dodso = false;
    // Writes and displays at all steps (option DWS).
    bool wtalls = false;
    bool dsalls = false;
    bool doeq = false;    // the model has equations
    // alluc1: the very first pass of the run when the SLC or CVL file or final
    // levels values are written; alluc2: the UDC file is written in this pass.
    bool alluc1 = false;
    bool alluc2 = false;
    bool doalli = false;  // debug option 14: every read and formula in every pass
    int axtun = 0;        // unit of the Auxiliary Table file

    // Records the driver keeps.
    std::int32_t numigo = 0;          // statements 1..numigo come from the MYX file
    std::int32_t numucs = 0;          // coefficients of the SLC file (Auxiliary Table file)
    bool slcasc = false;              // every coefficient goes to the SLC file
    bool cpdoac = false;              // accurate run of a complementarity model under way
    bool cpfstpasdoneaccrun = false;  // its first pass is done
    bool dolev = false;               // levels results are wanted
    char inrtst = 'y';                // initial-value range test: "n" none
};

// Fills model_tables::ig.doig for statements 1..numig and
// model_tables::cs.cscalc for coefficients 1..numcs. Every failure is an
// internal consistency stop of "KYRFTD" (a bad "CSRC" read stops in getcvc).
void kyrftd(const kyrftd_switches& sw, std::string& errmes);

// The last pre-simulation WRITE to a new file. Inputs: the statement table,
// numigo (statements after it are the Command file's extra statements), the
// write table's files wrfln and the files' types fltyp; isfnlv the
// final-levels switch. Outputs: shactp and shacno, the kind ("wr", "eu", or
// "1" blank-padded for none) and statement number after which the one-time
// steps go; noxssw true when no extra statement qualifies.
void kylssw(std::int32_t numigo, bool isfnlv, std::string& shactp, std::int32_t& shacno, bool& noxssw,
            std::string& errmes);

}  // namespace data
