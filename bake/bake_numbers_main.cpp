// The numbers baker's command line; the work is in the bake library.
#include "bake/number_art.h"

int main(int argc, char** argv) { return bake::numbersMain(argc, argv); }
