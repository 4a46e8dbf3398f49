/*
 * Holds the out-of-line definition of the tile source's virtual destructor.
 */
#include "map/TileSource.h"

TileSource::~TileSource() = default;
