// Carrying out the READ, WRITE and DISPLAY statement groups of the model in
// each pass (kydorwd), the data actions of the Command file's extra
// statements (kydeac), the repeat of terminal writes with updated values
// (kywuval) and the record lengths of text data files (kyrlut).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model_tables/table_group.h"

namespace data {

// What the pass loop knows of the pass that the shared modules do not hold:
// set by the run driver before the statement groups of a pass are run.
struct data_action_pass {
    bool dowr = false;         // the run writes
    bool calc1 = false;        // first pass of the first multi-step calculation
    int kstep = 0;             // step counter
    int ksint = 0;             // subinterval counter
    int ksinta = 0;            // subinterval counter of the run's calculations
    bool neltx = false;        // element-name option
    std::string wtmo = "   ";  // text options of writes to the terminal
    int dspun = 0;             // unit of the Display file
    bool cpdoac = false;       // accurate complementarity run under way
    bool cpdoap = false;       // approximate complementarity run under way
    bool cpfstpasdoneaccrun = false;  // first pass of the accurate run done
    bool cpskac = false;       // the accurate run is skipped
    std::string chstel = "nnnn";      // check-on-read setting
    bool debug232 = false;     // table writes as heading plus column-order values
    bool debug234 = false;     // writes of unallocated coefficients are passed over
    bool debug242 = false;     // start and end of each group with the time
};
inline data_action_pass dispatch_pass;

// Carries out statement group ignopassedin when it is chosen for this pass; a
// negative number writes updated values with the WRITE of that number.
void kydorwd(std::int32_t ignopassedin, std::string& errmes);

// One data action of an extra statement: READ, WRITE, DISPLAY, SET, SUBSET or
// transfer statement igno. lsactp and lsacno say what was done, for the run
// driver's comparison with kylssw.
void kydeac(std::string_view caller, std::string_view actp, std::int32_t igno, bool lowmem, bool sertab, bool doud,
            std::string& lsactp, std::int32_t& lsacno, std::string& errmes);

// With wtalls, repeats every WRITE to the terminal with updated values.
void kywuval(bool wtalls, std::string& errmes);

// Record length of each text data file from the READs that found their data
// there in a spreadsheet layout; a positive length L becomes 16 * L + 1.
void kyrlut(int mmnrd, int numrd, const model_tables::column<char>& rdtxor,
            const model_tables::column<std::int32_t>& rdfln, const model_tables::column<std::int32_t>& rddrls,
            int mmnfl, int numfl, model_tables::column<std::int32_t>& flrls, std::string& errmes);

}  // namespace data
