# The two commands of the README: `make run` and `make test`. Both install what is missing first.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: run test test-asan bench bootstrap format fuzz fuzz-run soak balance

bootstrap:
	@bash scripts/bootstrap

run: bootstrap
	@cmake --preset default >/dev/null
	@cmake --build --preset default -j $(JOBS) --target kettlerun
	@bash scripts/run-game $(ARGS)

test: bootstrap
	@cmake --preset ci >/dev/null
	@cmake --build --preset ci -j $(JOBS)
	@ctest --preset ci -j $(JOBS)
	@bash scripts/check-content build/ci/kettlerun
	@python3 scripts/window-test build/ci/kettlerun
	@bash scripts/fuzz-smoke $(JOBS)
	@JOBS=$(JOBS) bash scripts/check-format

test-asan: bootstrap
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

bench: bootstrap
	@cmake --preset default >/dev/null
	@cmake --build --preset default -j $(JOBS) --target kr_bench
	@build/default/bench/kr_bench

# The libFuzzer targets (clang, ASan + UBSan); not part of `make test`.
fuzz:
	@bash scripts/bootstrap --fuzz
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS) --target kr_fuzz

# Each fuzz target for FUZZ_RUNS executions or FUZZ_TIME seconds (see scripts/fuzz-run).
fuzz-run: fuzz
	@bash scripts/fuzz-run

# Every main and endless map, SOAK_BATTLES battles each (default 10), in the asan build; not
# part of `make test`. Figures in docs/reliability.md.
soak: bootstrap
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS) --target kettlerun
	@SOAK_JOBS=$(JOBS) python3 scripts/soak build/asan/kettlerun

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

# The bot over every map at progression power and at level 1, and three 60-minute sessions,
# written into docs/balance.md; not part of `make test`.
balance: bootstrap
	@cmake --preset ci >/dev/null
	@cmake --build --preset ci -j $(JOBS) --target kettlerun
	@python3 scripts/balance build/ci/kettlerun
