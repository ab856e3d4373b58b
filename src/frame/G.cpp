/*
 * Defines the shared registry reference, which starts empty until Global::Awake sets it.
 */
#include "frame/G.h"

#include "frame/Global.h"

tessel::Ref<Global> G::O;
