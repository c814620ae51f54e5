// The package supplier's contact details, printed by the error reports (the
// program-error notice, the call-stack mismatch) and the manual-reference
// notes. Kept in this one place.
#pragma once

#include <string_view>

namespace base {

inline constexpr std::string_view supplier_name = "the Brantel modelling team";
inline constexpr std::string_view support_email = "support@brantel-models.example";
inline constexpr std::string_view supplier_web_address = "https://www.brantel-models.example";
// Web address of the manual archive (zvmanwebaddress).
inline constexpr std::string_view zvmanwebaddress = "https://www.brantel-models.example/manual";

}  // namespace base
