#pragma once

// The default grey skin of the copied resources folder, for the tests that store pictures of
// widgets for a person to look at.

// Loads the grey skin from the resources folder into the program's skin store; false when it is
// not there or does not load. The current folder is put back afterwards. Interface thread only.
bool useGreySkin();
