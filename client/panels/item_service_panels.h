#pragma once
// The item-service panels together: the item choice list (31), option remover (32), piece
// combiner (33), marked-item list (34), item fusion (36), select list (40), upgrade shop (42)
// and option editor (43), with the up-calls through which the messages, unit events and the
// hero's item code reach them.
#include "client/panels/item_choice_list.h"
#include "client/panels/item_fusion.h"
#include "client/panels/marked_item_list.h"
#include "client/panels/option_editor.h"
#include "client/panels/option_remover.h"
#include "client/panels/piece_combiner.h"
#include "client/panels/select_list.h"
#include "client/panels/upgrade_shop.h"

// Start-up: each panel registered, the up-call entries filled.
void installItemServicePanels();
// Tests: every item-service panel back to program start.
void resetItemServicePanels();
