/*
 * Builds a new map by letting each group add its named drawings.
 */
#include "registry.hpp"

namespace tiltaro::art {

Registry allImages() {
  Registry r;
  addDeskImages(r);
  addHandImages(r);
  addItemImages(r);
  addFaceImages(r);
  addBadgeImages(r);
  addUiImages(r);
  addMatchImages(r);
  return r;
}

}  // namespace tiltaro::art
