#pragma once

// The widgets of the layers panel, gathered for the layer manager and its users: the panel with
// one layer list per open document, the list with its table of layer rows, the row's small
// buttons and slider, the floating picture of a dragged row, the chooser of a new document's
// background, the label of the document size and the container of the panel actions.

#include "documentview.h"
#include "documentviewpushbutton.h"
#include "dragpreview.h"
#include "flatbutton.h"
#include "imagesizeindicator.h"
#include "layermanagerviewcontainer.h"
#include "layermgrsettings.h"
#include "layerpreviewslider.h"
#include "layerview.h"
#include "tablmwidget.h"
