// The card baker's command line; the work is in the bake library.
#include "bake/card_art.h"

int main(int argc, char** argv) { return bake::cardsMain(argc, argv); }
