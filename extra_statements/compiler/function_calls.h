// fhrwof: compiles a call of a built-in function for the expression compiler.
// It gets the function-name token in state 1 and then every token while the
// compiler's state is 6, 7 or 8: the name opens the call (a value of type "f"
// on the value stack and an entry on the function stack of fhrwof), "(" is
// appended, each "BFARG" is pushed as the operator that opens an argument,
// each "," merges the argument just closed into the call, and ")" merges the
// last one and closes the call as a value of type "r" and complexity "t".
// The state it returns says how the compiler goes on: 6 after the name, 7
// after "(" or ",", 1 after "BFARG" (an argument expression follows), 2 after
// the closing ")".
#pragma once

#include <string>
#include <string_view>

namespace extra_statements {

void fhrwof(int& state,             // in/out: the compiler state (1, 6, 7 or 8 on entry)
            std::string_view tktp,  // in: type of the token
            std::string_view tkop,  // in: operator name of an "op" token, 6 characters
            std::string_view chr,   // in: text of the token (the function name for "fn")
            int lchar,              // in: length of that text
            bool useisk,            // in: the model compiler's index mode (never here)
            bool useintvt,          // in: integer value types
            std::string& errmes     // in/out: message buffer
);

}  // namespace extra_statements
