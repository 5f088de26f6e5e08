#include "Resources.h"

#include "MAINICON.xpm"
#include "TYPEIN.xpm"

const char *const *const MAINICON = mainicon;
const char *const *const TYPEIN = typein;
