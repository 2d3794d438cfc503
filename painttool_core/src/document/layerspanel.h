#pragma once

// The widgets of the layers panel, gathered for the layer manager and its users: the panel with
// one layer list per open document, the list with its table of layer rows, the row's small
// buttons and slider, the floating picture of a dragged row, the chooser of a new document's
// background, the label of the document size and the container of the panel actions.

#include "document/documentview.h"
#include "panels/documentviewpushbutton.h"
#include "panels/dragpreview.h"
#include "panels/flatbutton.h"
#include "panels/imagesizeindicator.h"
#include "document/layermanagerviewcontainer.h"
#include "document/layermgrsettings.h"
#include "panels/layerpreviewslider.h"
#include "document/layerview.h"
#include "panels/tablmwidget.h"
