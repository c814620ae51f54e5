// The model-specific procedures behind the storage callbacks: what a generated
// model provides so that the library can allocate, reach and free its arrays
// by number without naming them. The program registers the procedures of its
// model at start-up (each model's folder under models/ makes its own); a test
// can register another, smaller model.
//
// Every procedure takes the caller's message buffer `errmes` (a string of the
// caller's length) and stops the run through error_stop on failure. Each
// returns true when it did its work and false when it stopped and error_stop
// returned to it (an error context that passes errors over), so that the
// caller does not go on to record what did not happen.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "base/kybas1.h"
#include "model/backsolve_groups.h"
#include "model/equation_groups.h"
#include "model/formula_groups.h"
#include "model/model_identity.h"
#include "model/update_groups.h"

namespace model {

class model_procedures {
public:
    virtual ~model_procedures() = default;

    // Coefficient arrays.
    // Points the member of cvrp (real) or cvip (integer) of the array's rank
    // at coefficient csno's array; cvdp and cscp are not touched.
    virtual bool ssctp(std::int32_t csno, base::tpcsvcrpointers& cvrp, base::tpcsvcdpointers& cvdp,
                       base::tpcsvcipointers& cvip, base::tpcscpointers& cscp, std::string& errmes) = 0;
    // Checks the array's size, allocates it (doalloc) and fills it with the
    // initial value (doinit, when kyincf asks for it). ssz holds the set
    // sizes 1..mmnst.
    virtual bool ssal1c(bool doalloc, bool doinit, std::int32_t csno, std::int32_t mmnst,
                        std::span<const std::int32_t> ssz, std::string& errmes) = 0;
    // Frees coefficient csno's array and clears its allocated flag.
    virtual bool ssda1c(std::int32_t csno, std::string& errmes) = 0;

    // Updated-value arrays.
    // Allocates every updated-value array not yet allocated, then marks the
    // updated coefficients in csucisallocated.
    virtual bool ssaluc(std::int32_t mmnst, std::span<const std::int32_t> ssz, std::string& errmes) = 0;
    // Frees every updated-value array and clears csucisallocated.
    virtual void ssdauc(std::string& errmes) = 0;
    // Points the member of cvrp of the array's rank at coefficient csno's
    // updated-value array; cvdp is not touched.
    virtual bool ssutp(std::int32_t csno, base::tpcsvcrpointers& cvrp, base::tpcsvcdpointers& cvdp,
                       std::string& errmes) = 0;

    // Variable arrays.
    // Checks every variable array's size and allocates those not yet allocated.
    virtual bool ssalvc(std::int32_t mmnst, std::span<const std::int32_t> ssz, std::string& errmes) = 0;
    // Frees every variable array.
    virtual void ssdavc(std::string& errmes) = 0;
    // Points the member of cvrp of the array's rank at variable vcno's array.
    virtual bool ssvtp(std::int32_t vcno, base::tpcsvcrpointers& cvrp, base::tpcsvcdpointers& cvdp,
                       std::string& errmes) = 0;

    // Formula groups: the drivers that carry out the model's statements
    // before its equations, run as groups 1 .. formula_groups() in that
    // order in every pass that carries out the statements.
    // A model without formula groups has none.
    virtual std::int32_t formula_groups() const { return 0; }
    // Runs formula group `group`. The default stops the run as a program
    // error: the model has no such group.
    virtual void run_formula_group(std::int32_t group, formula_group_context& ctx, std::string& errmes);

    // The identity of the model's program (identity text, model name,
    // creation stamp), needed from the first line of start-up.
    virtual const model_identity& identity() const = 0;

    // Equation groups: the drivers that build the submatrices of the model's
    // equations, run as groups 1 .. equation_groups() in that order in the
    // equations phase of every pass. A model without equations has none.
    virtual std::int32_t equation_groups() const { return 0; }
    // Runs equation group `group`. The default stops the run as a program
    // error: the model has no such group.
    virtual void run_equation_group(std::int32_t group, equation_group_context& ctx, std::string& errmes);

    // The backsolve group: computes every backsolved variable of the model
    // from the condensed system's solution, once in every result turn of a
    // solving pass. A model without backsolved variables does nothing.
    virtual void run_backsolve_group(backsolve_group_context& /*ctx*/, std::string& /*errmes*/) {}

    // Update groups: the drivers that compute the updated values of the
    // model's updated coefficients after a step, run as groups
    // 1 .. update_groups() in that order. A model without updates has none.
    virtual std::int32_t update_groups() const { return 0; }
    // Runs update group `group`. The default stops the run as a program
    // error: the model has no such group.
    virtual void run_update_group(std::int32_t group, update_group_context& ctx, std::string& errmes);
};

// Makes `procedures` the model of the run, replacing (and freeing) any
// registered before.
void register_model_procedures(std::unique_ptr<model_procedures> procedures);
// The registered model. Before one is registered, a stand-in whose every
// storage procedure stops the run with "E-No model code registered" (an
// internal program error); it has an identity that names no model and no
// formula or equation groups.
model_procedures& registered_model_procedures();
// Drops the registered model and every array it holds (for tests).
void reset_model_procedures();

}  // namespace model
