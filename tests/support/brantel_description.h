// The Brantel model's description as the tests take it: read and parsed once
// for the whole test program, since its several megabytes of text took most
// of a short test's time when each test read it again.
#pragma once

#include <string>

#include "tools/model_description.h"

namespace test_support {

inline const tools::ModelDescription& brantel_description() {
    static const tools::ModelDescription d = tools::load_model_description(
        std::string(BRANTEL_SOURCE_DIR) + "/models/brantel/brantel.desc", tools::statement_texts::as_written);
    return d;
}

}  // namespace test_support
