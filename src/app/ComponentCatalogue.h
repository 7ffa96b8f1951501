#pragma once

namespace curb {

/// Registers every component type the scene files may name. Safe to call more than once.
void RegisterAllComponents();

}  // namespace curb
