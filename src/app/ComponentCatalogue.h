#pragma once

namespace curb {

/// Registers every component type the scene files may name. Safe to call more than once.
void RegisterAllComponents();
/// The engine's own component types (bodies, colliders, renderers, the vehicle); part of the above.
void RegisterPlatformComponents(class ComponentRegistry& registry);

}  // namespace curb
