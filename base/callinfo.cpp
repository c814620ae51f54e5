#include "base/callinfo.h"

#include <vector>

namespace base {

namespace {
std::vector<const CallName*>& call_stack() {
    static std::vector<const CallName*> stack;
    return stack;
}
}  // namespace

void callinfo_push(const CallName& name) { call_stack().push_back(&name); }

void callinfo_pop(const CallName& name) {
    auto& stack = call_stack();
    // A pop that does not match the last push is a program fault; the full
    // report of it belongs to the tracing layer. Keep the stack consistent.
    if (!stack.empty() && stack.back() == &name) {
        stack.pop_back();
    }
}

int callinfo_depth() { return static_cast<int>(call_stack().size()); }

std::string_view callinfo_name(int i) { return call_stack().at(static_cast<size_t>(i - 1))->text; }

void callinfo_reset() { call_stack().clear(); }

}  // namespace base
