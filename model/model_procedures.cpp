// Registration of the model's procedures.
#include "model/model_procedures.h"

#include <string>
#include <utility>

#include "base/reporters.h"
#include "base/termination.h"

namespace model {

namespace {

// Stands in for the model while none is registered: the library asked for a
// model array before the program registered its model.
class no_model final : public model_procedures {
public:
    bool ssctp(std::int32_t, base::tpcsvcrpointers&, base::tpcsvcdpointers&, base::tpcsvcipointers&,
               base::tpcscpointers&, std::string& errmes) override {
        return stop("SSCTP", errmes);
    }
    // The false return makes kyal1cv2 leave before it marks the coefficient as allocated.
    bool ssal1c(bool, bool, std::int32_t, std::int32_t, std::span<const std::int32_t>, std::string& errmes) override {
        return stop("SSAL1C", errmes);
    }
    bool ssda1c(std::int32_t, std::string& errmes) override { return stop("SSDA1C", errmes); }
    bool ssaluc(std::int32_t, std::span<const std::int32_t>, std::string& errmes) override {
        return stop("SSALUC", errmes);
    }
    void ssdauc(std::string& errmes) override { stop("SSDAUC", errmes); }
    // Leaves both records alone, so after kyutp they still refer to the dummies set just before
    // the call.
    bool ssutp(std::int32_t, base::tpcsvcrpointers&, base::tpcsvcdpointers&, std::string& errmes) override {
        return stop("SSUTP", errmes);
    }
    bool ssalvc(std::int32_t, std::span<const std::int32_t>, std::string& errmes) override {
        return stop("SSALVC", errmes);
    }
    void ssdavc(std::string& errmes) override { stop("SSDAVC", errmes); }
    bool ssvtp(std::int32_t, base::tpcsvcrpointers&, base::tpcsvcdpointers&, std::string& errmes) override {
        return stop("SSVTP", errmes);
    }
    // No program's identity: no auxiliary files carry it.
    const model_identity& identity() const override {
        // Static storage keeps the returned reference valid after the call.
        static constexpr model_identity none{"<no model registered>", "", ""};
        return none;
    }

private:
    // error_stop may come back when the error context passes errors over; the false then tells the
    // caller that no work was done. The two void procedures drop it.
    static bool stop(std::string_view routine, std::string& errmes) {
        base::set_errmes(errmes, "E-No model code registered");
        base::error_stop(routine, errmes, base::prog_err_id);
        return false;
    }
};

no_model the_stand_in;
std::unique_ptr<model_procedures> the_model;

}  // namespace

// Reached when a group is run on a model that does not override this. A driver that loops from 1
// to formula_groups() never gets here with the default count of 0. Nothing is returned, so the
// caller cannot tell from the call that the group did not run.
void model_procedures::run_formula_group(std::int32_t group, formula_group_context& /*ctx*/, std::string& errmes) {
    base::set_errmes(errmes, "E-The model has no formula group " + std::to_string(group));
    base::error_stop("RUNFORMULAGROUP", errmes, base::prog_err_id);
}

void model_procedures::run_equation_group(std::int32_t group, equation_group_context& /*ctx*/, std::string& errmes) {
    base::set_errmes(errmes, "E-The model has no equation group " + std::to_string(group));
    base::error_stop("RUNEQUATIONGROUP", errmes, base::prog_err_id);
}

// The number asked for goes into the message, so group 3 reads "E-The model has no update group
// 3".
void model_procedures::run_update_group(std::int32_t group, update_group_context& /*ctx*/, std::string& errmes) {
    base::set_errmes(errmes, "E-The model has no update group " + std::to_string(group));
    base::error_stop("RUNUPDATEGROUP", errmes, base::prog_err_id);
}

void register_model_procedures(std::unique_ptr<model_procedures> procedures) { the_model = std::move(procedures); }

// Always yields a usable object, so callers need no null test. The callbacks ask again on each
// call and thus follow a change of model.
model_procedures& registered_model_procedures() {
    if (the_model) return *the_model;
    return the_stand_in;
}

void reset_model_procedures() { the_model.reset(); }

}  // namespace model
