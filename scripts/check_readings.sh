#!/usr/bin/env bash
# One reading, one function: where a reading of the client's words lives in a function, every
# other place that reads the same words calls it (docs/design.md). Fails on any other read.
#
# Each reading is its words (a pattern), the places allowed to read them, as file:count (the
# function that owns the reading, the words' own declarations and writers, and the twins kept
# apart, each with its reason in docs/design.md "One reading, one function"), and where the
# words are looked for (the whole client, or the files that handle what the reading is about
# when the words are read for other things elsewhere).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# "the reading @@ pattern (grep -E) @@ file:count ... [@@ files searched]"
readings=(
  # journal_quest::clientMap: step 0's map list opens with the quest's client map. The step's
  # client NPC number is decoded and handed out by the quest script table only.
  "a quest's client map @@ scripts\\[0\\]\\.fields @@ client/panels/quest_journal.cpp:1"
  "a step's client NPC number @@ \\bclientNpc\\b @@ client/data/quest_table.h:1 client/data/quest_script.cpp:2"
  # mapHasName: the map list holds the number.
  "this map has a name @@ s_mapList\\[[^]]*\\]\\.id\\b @@ client/field/map_list.cpp:1"
  # minimapInReach and panelHidesMinimap: with no panel open, the minimap's rectangles. The
  # draw keeps its own test (it also shows beside the help window).
  "an open panel hides the minimap @@ s_currentPanel @@ client/hud/minimap.cpp:1 client/hud/minimap_draw.cpp:1 @@ client/hud/minimap*.cpp client/hud/tracked_quest*.cpp client/field/minimap_state.cpp client/field/hover_state.cpp"
  "the minimap's rectangles against a point @@ (frameRect|innerRect|filterRect)\\.contains\\( @@ client/hud/minimap.cpp:4 client/hud/minimap_draw.cpp:1"
  # minimapPictureShown and largeViewDrawn: the hero's title allows this map's minimap (the
  # word applyAllowedSizes sets each update), read by the draw, the hit test and the carry.
  # applyAllowedSizes and the locked tooltip read the title and the requirement themselves.
  "the minimap allowed by the hero's title @@ accessAllowed|minimapAccessLevel\\(\\)|minimapRequirement\\(\\) @@ client/field/minimap_state.h:1 client/hud/minimap.h:2 client/hud/minimap.cpp:9"
  # fitGridRange: the large carrot shop's grid range from the cards the grid shows.
  "the carrot shop's grid range @@ gridScroll\\.SetRange @@ client/panels/carrot_shop_large.cpp:1"
  # The carrot shop's layout is chosen at its opening (CarrotShop::large); the settings word is
  # loaded, saved and set at start-up.
  "the carrot shop's large layout @@ \\bgameOption33\\b @@ client/panels/carrot_shop.cpp:1 client/panels/carrot_shop.h:1 client/state/config_record.cpp:2 client/state/config_record.h:1 client/app/startup.cpp:1"
)

status=0
for entry in "${readings[@]}"; do
  name=${entry%% @@ *}
  rest=${entry#* @@ }
  pattern=${rest%% @@ *}
  rest=${rest#* @@ }
  allowed=" ${rest%% @@ *} "
  scope=client
  case $rest in *" @@ "*) scope=${rest#* @@ } ;; esac
  while read -r count file; do
    [ -n "$file" ] || continue
    case $allowed in
      *" $file:$count "*) continue ;;
      *" $file:"*) echo "$file: reads \"$name\" $count times, more or fewer than its owner and kept twins do; call its function" ;;
      *) echo "$file: reads \"$name\" itself; call the function that owns the reading" ;;
    esac
    status=1
  # shellcheck disable=SC2086 # the scope is a list of paths and globs
  done < <(grep -rcE --include='*.cpp' --include='*.h' -e "$pattern" $scope | grep -v ':0$' | awk -F: '{print $2, $1}' || true)
done
exit $status
