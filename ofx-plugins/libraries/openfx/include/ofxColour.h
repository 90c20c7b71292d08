#ifndef OFX_COLOUR_H
#define OFX_COLOUR_H

/* Colour-space properties of clips. */

#include "ofxImageEffect.h"

#define kOfxImageClipPropColourspace "OfxImageClipPropColourspace"
#define kOfxImageClipPropPreferredColourspaces "OfxImageClipPropPreferredColourspaces"

#endif
