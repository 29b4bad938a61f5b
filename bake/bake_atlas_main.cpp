// The atlas baker's command line; the work is in the bake library.
#include "bake/atlas.h"

int main(int argc, char** argv) { return bake::atlasMain(argc, argv); }
