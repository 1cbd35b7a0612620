#!/usr/bin/env bash
# One state, one writer: where the client keeps a copy of a state, one function writes both
# words and nothing else writes either (docs/design.md). Fails with every other write.
#
# The copies, each as its two words and the files that hold its one writer:
# - the player's hit points: the actor's m_iHP and the hero's m_hp, written by setPlayerHp
#   and cACTOR::setHP (client/field/actor_heal.cpp). The character record's decode
#   (CharacterRecord::readRecord, client/state/hero.cpp) loads the hero's word with the whole
#   record; the player's actor takes it from there when it is filled from the hero.
# - the party's relay id: the party record's m_relayPartyId and the hero's, written by
#   setRelayPartyId (client/state/party_record.cpp). The hero record's start state
#   (client/state/hero.cpp) puts the hero's in no party.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# "word|the files allowed to write it"
copies=(
  'm_iHP|client/field/actor_heal.cpp'
  'm_hp|client/field/actor_heal.cpp client/state/hero.cpp'
  'm_relayPartyId|client/state/party_record.cpp client/state/hero.cpp'
)

status=0
for entry in "${copies[@]}"; do
  word=${entry%%|*}
  allowed=" ${entry#*|} "
  # An assignment of any kind, an increment or decrement, or the address taken (a write
  # through a pointer or a reference).
  path='[A-Za-z_.>()-]*'
  pattern="\\b$word\\b[[:space:]]*([-+*/%&|^]|<<|>>)?=[^=]|\\b$word\\b[[:space:]]*(\\+\\+|--)"
  pattern+="|(\\+\\+|--)[[:space:]]*$path\\b$word\\b|(^|[^&])&[[:space:]]*$path\\b$word\\b"
  while IFS=: read -r file line _; do
    case $allowed in *" $file "*) continue ;; esac
    echo "$file:$line: writes $word, one of two words of one state; write it through its one writer"
    status=1
  done < <(grep -rnE "$pattern" client engine --include='*.cpp' --include='*.h' || true)
done
exit $status
