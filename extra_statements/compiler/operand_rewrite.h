// The rewrites of the operators on the compiler stacks: fhrwob combines the
// two values on top of the value stack under the two-operand operator on top
// of the operator stack, fhrwou rewrites the top value under a one-operand
// operator. Each leaves one value in infix cell form (operand, operator,
// operand, with only the parentheses that the operands' expression
// complexities need), simplifies zeros and ones, and pops the operator with
// its cells. They need the operator pushed with its cells (fhpsop) and the
// values' descriptors on vtsk, velsk and ecsk.
#pragma once

#include <string>
#include <string_view>

namespace extra_statements {

// Two-operand rewrite.
void fhrwob(std::string_view op,  // in: the operator on top of opsk
            bool dzfat,           // in: a division by the constant zero stops the run
            bool& isdvbz,         // out: a division by the constant zero, not fatal; nothing changed
            bool useisk,          // in: the model compiler's index mode (never here)
            bool useintvt,        // in: integer value types
            std::string& errmes   // in/out: message buffer
);

// One-operand rewrite.
void fhrwou(std::string_view op,  // in: the operator on top of opsk
            bool useisk,          // in: the model compiler's index mode (never here)
            bool useintvt,        // in: integer value types
            std::string& errmes   // in/out: message buffer
);

}  // namespace extra_statements
