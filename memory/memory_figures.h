// Memory figures of module kymemwf that the memory reports print: the bytes
// allocated now for coefficients and for updated coefficients, as 4-byte
// reals. csucmemalloc (character_stores.h) brings them up to date.
#pragma once

namespace memory {

struct kymemwf_module {
    float coeffmemalloc = 0.0F;
    float updatedcoeffmemalloc = 0.0F;

    void reset() { *this = kymemwf_module{}; }
};
inline kymemwf_module kymemwf;

}  // namespace memory
