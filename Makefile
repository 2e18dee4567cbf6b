# The two commands of the README: `make run` and `make test`. Both install what is missing first.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: run test test-asan bench bootstrap format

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

test-asan: bootstrap
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

bench: bootstrap
	@cmake --preset default >/dev/null
	@cmake --build --preset default -j $(JOBS) --target kr_bench
	@build/default/bench/kr_bench

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i
