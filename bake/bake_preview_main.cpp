// Mock screens drawn from the baked content, for looking at the art; the
// work is in the bake library.
#include "bake/preview.h"

int main(int argc, char** argv) { return bake::previewMain(argc, argv); }
