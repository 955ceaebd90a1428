#pragma once
// Until the screen framework is in the tree, the play field runs without screens.
// TODO(lead): remove once framework/ui/ViewController.h has landed.
#if __has_include("framework/ui/ViewController.h")
#include "framework/ui/ViewController.h"
#include "framework/ui/WindowManager.h"
#define FACEFALL_HAS_SCREENS 1
#define SHOW(x) x
using KWGameUtil::ViewController;
#else
#define FACEFALL_HAS_SCREENS 0
#define SHOW(x) ((void)0)
#endif
