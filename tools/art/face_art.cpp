#include "registry.hpp"
namespace tiltaro::art {
void addFaceImages(Registry&) {}
}
