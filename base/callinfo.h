// The call-information stack: every library routine pushes its upper-case name
// on entry and pops it on every exit, so that an error report can say where the
// run was. A routine keeps one constant name object, and the scope guard pushes
// and pops that object, so a pop is matched by identity.
#pragma once

#include <string_view>

namespace base {

struct CallName {
    std::string_view text;
};

void callinfo_push(const CallName& name);
void callinfo_pop(const CallName& name);
// Number of names on the stack, and the name at position i (1 = bottom).
int callinfo_depth();
std::string_view callinfo_name(int i);
// Empties the stack (for tests).
void callinfo_reset();

class CallInfoScope {
public:
    explicit CallInfoScope(const CallName& name) : name_(name) { callinfo_push(name_); }
    ~CallInfoScope() { callinfo_pop(name_); }
    CallInfoScope(const CallInfoScope&) = delete;
    CallInfoScope& operator=(const CallInfoScope&) = delete;

private:
    const CallName& name_;
};

}  // namespace base

// BRANTEL_CALLINFO("ZVCHTI"); at the top of a routine keeps its name on the stack
// for as long as the routine runs.
#define BRANTEL_CALLINFO_CAT2(a, b) a##b
#define BRANTEL_CALLINFO_CAT(a, b) BRANTEL_CALLINFO_CAT2(a, b)
#define BRANTEL_CALLINFO(name_text)                                                     \
    static constexpr ::base::CallName BRANTEL_CALLINFO_CAT(callinfo_name_, __LINE__){name_text}; \
    ::base::CallInfoScope BRANTEL_CALLINFO_CAT(callinfo_scope_, __LINE__)(                    \
        BRANTEL_CALLINFO_CAT(callinfo_name_, __LINE__))
