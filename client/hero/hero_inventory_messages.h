#pragma once
// The hero's side of the item messages and requests: fills s_itemServices (the decoded
// inventory, equipment and result messages applied to s_hero, and what the requests ask
// of the hero: the check word, a slot's template, the drop slot). installWorldNetServices
// calls it; tests that drive those messages call it too.
void installItemServices();
