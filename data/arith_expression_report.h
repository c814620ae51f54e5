// The parts of the arithmetic error report (base/arith_report.h) that need
// the model tables, the Auxiliary Table file, the expression compiler and the
// writer of values: the names of sets and elements in the index lines, the
// failing statement's expression rebuilt from its token cells (with the
// operands of the failing operation when the compiler finds it), and the
// values of the coefficients and variables the expression uses, written to
// the Assert Fail file.
//
// The token cells come from outside (a header of the Auxiliary Table file
// named by kyierheader). A header that is missing, has the wrong shape, or
// holds cells that the readers or the text rebuild cannot read ends the run
// as a user error, "E-Damaged Auxiliary Table file", naming the header. A
// failure of the compiler while it looks for the failing operation does not
// stop the report: it is counted as a warning and the report goes on with the
// whole expression.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "extra_statements/compiler/token_readers.h"

namespace data {

// The model's name tables as the token readers and the compiler take them,
// with the sets' sizes in this run as their sizes.
extra_statements::model_names report_model_names();

// The token cells at header `header` of the Auxiliary Table file open on
// axtun: one dimension of 4-character strings. A header that is missing or
// holds anything else is a damaged file.
std::vector<std::string> read_token_cells(int axtun, const std::string& header, std::string& errmes);

// Registers the set-name, element-name and expression hooks of the report.
void register_arith_expression_report();

// The hooks themselves, for tests.
std::string arith_report_set_name(int setno);
std::string arith_report_element_name(int setno, int eltno);
bool arith_expression_and_values(int ier, int axtun, bool direct, std::string& errmes);

// The coefficients (positive numbers) and variables (negative numbers) that
// the update statements of coefficient csno use, in statement order, each
// once: the list of an update completion's report.
std::vector<std::int32_t> update_completion_list(std::int32_t csno, std::string& errmes);

// Writes the values of the listed coefficients and variables to the Assert
// Fail file, one header each ("0001" upwards across the run, at most 9999),
// and prints where they went.
void write_report_values(const std::vector<std::int32_t>& list, std::string& errmes);

}  // namespace data
