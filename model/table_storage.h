// The storage of a generated model, worked out from the model tables: the
// coefficient table gives each coefficient's type letter and argument sets,
// the variable table each variable's argument sets and status, and the set
// table the sizes. The tables are filled at run time from the Auxiliary Table
// file, which is written from the model's description, so the shapes of the
// arrays have one source.
//
// Which numbers have arrays:
// - a coefficient array for every coefficient 1..numcs of type "r" (4-byte
//   reals) or "i" (4-byte integers); string-valued coefficients ("s") live in
//   the library's character stores;
// - an updated-value array (4-byte reals) for every coefficient whose csiufm
//   is "y";
// - a variable array (4-byte reals) for every variable 1..numvc of status
//   "c", "b" or "B", those whose values the backsolves and updates work with.
// Rank = number of arguments (1 with one element for none); extent k = size of
// argument k's set when the array is allocated.
#pragma once

#include "model/model_arrays.h"
#include "model/model_procedures.h"

namespace model {

class table_storage : public model_procedures {
public:
    bool ssctp(std::int32_t csno, base::tpcsvcrpointers& cvrp, base::tpcsvcdpointers& cvdp,
               base::tpcsvcipointers& cvip, base::tpcscpointers& cscp, std::string& errmes) override;
    bool ssal1c(bool doalloc, bool doinit, std::int32_t csno, std::int32_t mmnst, std::span<const std::int32_t> ssz,
                std::string& errmes) override;
    bool ssda1c(std::int32_t csno, std::string& errmes) override;

    bool ssaluc(std::int32_t mmnst, std::span<const std::int32_t> ssz, std::string& errmes) override;
    void ssdauc(std::string& errmes) override;
    bool ssutp(std::int32_t csno, base::tpcsvcrpointers& cvrp, base::tpcsvcdpointers& cvdp,
               std::string& errmes) override;

    bool ssalvc(std::int32_t mmnst, std::span<const std::int32_t> ssz, std::string& errmes) override;
    void ssdavc(std::string& errmes) override;
    bool ssvtp(std::int32_t vcno, base::tpcsvcrpointers& cvrp, base::tpcsvcdpointers& cvdp,
               std::string& errmes) override;

    // The arrays themselves (c00001 ..., u00003 ..., v00037 ...), for the
    // model's generated routines.
    array_family& coefficients() { return c_; }
    array_family& updated_values() { return u_; }
    array_family& variables() { return v_; }

    // Which numbers have arrays, as the tables now say.
    static bool has_coefficient_array(std::int32_t csno);
    static bool has_updated_value_array(std::int32_t csno);
    static bool has_variable_array(std::int32_t vcno);

private:
    array_family c_{'c'};
    array_family u_{'u'};
    array_family v_{'v'};
};

}  // namespace model
