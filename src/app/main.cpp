/*
 * Hands the arguments to runApp and returns its exit status.
 */
#include "app/App.h"

int main(int argc, char** argv) { return gh::runApp(argc, argv); }
