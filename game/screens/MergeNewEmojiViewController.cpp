/*
 * Registers the component by name, with no fields or methods exposed.
 */
#include "game/screens/MergeNewEmojiViewController.h"

#include "engine/core/ComponentRegistry.h"

FACEFALL_COMPONENT(MergeNewEmojiViewController) {}
