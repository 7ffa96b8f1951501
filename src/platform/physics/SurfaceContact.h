#pragma once
// Internal: the friction and bounce of each new contact point. A car's chassis meets a body as that
// body's surface says (Surface::carFriction, carRestitution); any other pair, or a surface that says
// nothing, multiplies the two bodies' values as Bullet does.

namespace curb::physics {

/// Sets Bullet's combiners (process-wide; they read only the two bodies of the contact).
void InstallSurfaceContacts();

}  // namespace curb::physics
