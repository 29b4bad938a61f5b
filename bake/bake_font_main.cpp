// The font baker's command line; the work is in the bake library.
#include "bake/font_bake.h"

int main(int argc, char** argv) { return bake::fontMain(argc, argv); }
