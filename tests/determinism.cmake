# The guard of determinism: a seeded self-play run of each mode ends with the
# digest of its play state (board, score, counters, random generators), which
# must equal the value stored here. A change that alters anything a seeded
# game decides (the rules, the order of random draws) changes a digest; a
# change that only reorganises the code never does. Change a stored value
# only together with a change of the rules that is meant, and say so.
set(GLOOB_GUARD_SEED 5)
set(GLOOB_GUARD_UPDATES 30000)
set(GLOOB_GUARD_HASHES
    classic    7cd0cab65ff345ae
    speed      8ccbc84e45c6d156
    zen        0b95a405ce18cf26
    mindbender ae4dc5fb7adfe995
    begloobed  79a64b4726fab50f)

if(GLOOB_ASSETS OR GLOOB_HOST_BUILD OR EXISTS ${GLOOB_PROGRAM_DIR}/data/gamedata.cfg)
  list(LENGTH GLOOB_GUARD_HASHES count)
  math(EXPR last "${count} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET GLOOB_GUARD_HASHES ${i} mode)
    list(GET GLOOB_GUARD_HASHES ${j} hash)
    add_test(NAME gloob_state_hash_${mode}
             COMMAND gloob --headless --selfplay ${mode} --seed ${GLOOB_GUARD_SEED}
                     --updates ${GLOOB_GUARD_UPDATES} --state-hash)
    # The digest must be the run's last line.
    set_tests_properties(gloob_state_hash_${mode} PROPERTIES
                         PASS_REGULAR_EXPRESSION "\nstate-hash: ${hash}\n$"
                         FAIL_REGULAR_EXPRESSION "stalled"
                         TIMEOUT 300)
  endforeach()
endif()
