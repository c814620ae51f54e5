// The diagnostic dump of every value at each step: in each pass the current
// values of the coefficients, the updated values of the updated coefficients
// and the values of the variables, each array written to the dump file under
// a header name that tells the subinterval attempt, the multi-step
// calculation, the pass and the object (kydcuvalls).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace data {

// Where the run stands when a group is dumped: the subinterval attempt
// (ksinta), the multi-step calculation (kmstsl), the pass (kstepa), whether
// the post-simulation job runs and whether the approximate run of a model
// with complementarities does.
struct dump_position {
    std::int32_t ksinta = 1;
    std::int32_t kmstsl = 1;
    std::int32_t kstepa = 1;
    bool postsimjob = false;
    bool cpdoap = false;
};

// The header of object number `number` of kind `letter` ('C' a coefficient's
// current values, 'U' its updated values, 'V' a variable) at `at`: "I"
// ksinta "M" kmstsl, or "PSJ" in the post-simulation job; then "AP" kstepa
// in the approximate complementarity run, else "S" kstepa; then the letter
// and the number; every number in decimal digits, the whole cut to 40
// characters (I1M2S3C17, PSJS3V17).
std::string dump_header_name(const dump_position& at, char letter, std::int32_t number);

// Writes one group to the Header Array file open on unit dumpun: csvctp
// "cs" the current values of every allocated coefficient of the model
// (post-simulation ones only in post-simulation pass 3, and never there
// otherwise), "uc" the updated values of every updated coefficient, "vc"
// the values of every variable of the condensed or backsolved system. Each
// array goes whole, labelled, with the object's name as its long name.
// Coefficients that do not come from the model are left out. Another group
// code is a program error ("E-Unexpected CSVCTP: " and the code).
void kydcuvalls(std::string_view csvctp, const dump_position& at, int dumpun, std::string& errmes);

}  // namespace data
