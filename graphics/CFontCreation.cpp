/*
 * Supplies the character string that font entries start with by default.
 */
#include "graphics/CFontCreation.h"

const char* const CFontCreation::kDefaultCharacters =
    "{}~[\\]^-`:;?@0123456789!#$%'=()*+,-./abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
    "£ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢¥PƒáíóúñÑ";
