#!/usr/bin/python3
"""tools/bench-report judges canned Google Benchmark output as its goals
say: ratios per repetition with their spread, absolute bounds in the goal's
unit, counters, ratios a benchmark measured itself, memory sides read from processes of their own, rates, sums
and multiples of anchors, the growth of the cost an item (and a growth against an anchor's counter),
alternatives, repetitions from runs of their own (a growth of no cost and a memory share of 0 or less
have no figure);
a missing or failed benchmark has no figure; fake programs run by the tool
that die of a signal, exit with an error, give fewer repetitions than asked
or a JSON cut in half give their own goals no figure, and those that write
a time, rate or ratio of 0, below 0, infinite or not a number on either
side of a pair, or rows that do not pair one to one (twice in one
repetition, a repetition more on one side), give that goal no figure,
while the others are judged; the exit status follows the verdicts. The project's own goal
file parses, and --check finds a goal naming a benchmark a program lacks.

bench_report.py SOURCE_ROOT
"""

import json
import os
import subprocess
import sys
import tempfile
import textwrap

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TOOL = os.path.join(ROOT, 'tools', 'bench-report')
failures = []


def check(what, condition, detail=''):
    if not condition:
        failures.append('%s%s' % (what, ('\n' + detail) if detail else ''))


def run(*args):
    proc = subprocess.run([TOOL] + list(args), capture_output=True, text=True)
    return proc.returncode, proc.stdout, proc.stderr


def rep(name, i, real, cpu=None, unit='ms', **counters):
    run = {'name': name, 'run_name': name, 'run_type': 'iteration', 'repetitions': 3, 'repetition_index': i,
           'threads': 1, 'iterations': 10, 'real_time': real, 'cpu_time': real if cpu is None else cpu,
           'time_unit': unit}
    run.update(counters)
    return run


def aggregate(name, value):
    return {'name': name + '_median', 'run_name': name, 'run_type': 'aggregate', 'aggregate_name': 'median',
            'real_time': value, 'cpu_time': value, 'time_unit': 'ms'}


def write(path, runs):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w') as f:
        json.dump({'context': {'date': 'canned'}, 'benchmarks': runs}, f)


GOALS = textwrap.dedent('''\
    # program | benchmark | anchor | measure | goal | set by | note
    prog | BM_Met | BM_Anchor | cpu | <= 2x | issue
    prog | BM_Edge | BM_Anchor | cpu | <= 2x | project
    prog | BM_NotMet | BM_Anchor | cpu | <= 2x | issue
    prog | BM_Start | - | real | < 50 ms | project | a manual time
    prog | BM_Rpc/clients:{10,200} | - | counter:p99_us | < 10 ms | issue | {1} clients
    prog | BM_Rpc/clients:{10,200} | BM_Echo/clients:{1} | rate:items_per_second | <= 3x | issue
    prog | BM_Screens | BM_BareChange | memory:rss_kib | < 10 MB | issue
    prog | BM_Big | 30 * BM_Small | real | <= 1.5x | project | linear
    prog | BM_Long/65536 | BM_Long/1024 + BM_Measure/65536 | real | <= 1x | project
    prog | BM_Missing | BM_Anchor | cpu | <= 2x | project
    prog | BM_Failed | - | real | < 1 s | project
    prog | BM_Turns | - | counter:own_over_anchor | <= 1.1x | issue | both sides taking turns
    prog | BM_Grow/items:100000 | growth from BM_Grow/items:1000 to BM_Grow/items:10000 | cpu | <= 2x | issue
    prog | BM_Shrink/100 | growth from BM_Shrink/1 to BM_Shrink/10 | counter:own_us | <= 2x | issue
    prog | BM_Lean | BM_BareChange | memory:rss_kib | < 10 MB | issue
    prog | BM_Open/40000 | growth from BM_Open/10000 against anchor_us | counter:own_us | <= 1.5x | issue
    prog | BM_Flat/40000 | growth from BM_Flat/10000 against anchor_us | counter:own_us | <= 1.5x | issue
    ''')


def canned(folder):
    runs = []
    for i, (met, edge, bad, anchor) in enumerate([(1.5, 1.9, 3.0, 1.0), (1.8, 2.4, 2.9, 1.0), (1.6, 1.7, 2.5, 1.0)]):
        runs += [rep('BM_Met', i, 9, met), rep('BM_Edge', i, 9, edge), rep('BM_NotMet', i, 9, bad),
                 rep('BM_Anchor', i, 9, anchor)]
        runs.append(rep('BM_Start/iterations:10/manual_time', i, 30000 + 1000 * i, 1, unit='us'))
        runs.append(rep('BM_Rpc/clients:10', i, 5, items_per_second=2000.0, p99_us=800.0 + i))
        runs.append(rep('BM_Rpc/clients:200', i, 5, items_per_second=500.0, p99_us=85000.0))
        runs.append(rep('BM_Echo/clients:10', i, 5, items_per_second=3000.0))
        runs.append(rep('BM_Echo/clients:200', i, 5, items_per_second=3000.0))
        runs.append(rep('BM_Big', i, 40.0))
        runs.append(rep('BM_Small', i, 1.0))
        runs.append(rep('BM_Long/65536', i, 0.13))
        runs.append(rep('BM_Long/1024', i, 0.12))
        runs.append(rep('BM_Measure/65536', i, 0.13))
        runs.append(rep('BM_Turns', i, 9, own_over_anchor=[0.99, 1.02, 1.01][i]))
        # 10 ms fixed, 1 us an item to 10,000, then 1, 2.5, 1.5 us an item:
        # 1.00x, 2.50x, 1.50x, whatever the fixed part.
        runs.append(rep('BM_Grow/items:1000', i, 9, 11.0))
        runs.append(rep('BM_Grow/items:10000', i, 9, 20.0))
        runs.append(rep('BM_Grow/items:100000', i, 9, 20.0 + 90.0 * [1.0, 2.5, 1.5][i]))
        # Its own time growing by 1, 2, 1.5 where its anchor's grows by 2:
        # 0.50x, 1.00x, 0.75x; one that shrinks measured no growth.
        runs.append(rep('BM_Open/10000', i, 9, own_us=5.0, anchor_us=4.0))
        runs.append(rep('BM_Open/40000', i, 9, own_us=5.0 + [1.0, 2.0, 1.5][i], anchor_us=6.0))
        runs.append(rep('BM_Flat/10000', i, 9, own_us=5.0, anchor_us=4.0))
        runs.append(rep('BM_Flat/40000', i, 9, own_us=4.5, anchor_us=6.0))
        # A smaller size slower than a larger one: its cost an item measured nothing.
        runs.append(rep('BM_Shrink/1', i, 9, own_us=5.0))
        runs.append(rep('BM_Shrink/10', i, 9, own_us=4.0))
        runs.append(rep('BM_Shrink/100', i, 9, own_us=9.0))
    failed = rep('BM_Failed', 0, 0)
    failed.update(error_occurred=True, error_message='the first form not reached')
    runs += [failed, aggregate('BM_Met', 1.6)]
    write(os.path.join(folder, 'prog', 'time.json'), runs)
    # Each memory side in processes of its own: one repetition a file.
    for i, kib in enumerate([30000, 30500, 29800]):
        write(os.path.join(folder, 'prog', 'memory', 'BM_Screens', '%d.json' % i),
              [rep('BM_Screens/iterations:3/manual_time', 0, 5, rss_kib=kib)])
    for i, kib in enumerate([21000, 21200, 20900]):
        write(os.path.join(folder, 'prog', 'memory', 'BM_BareChange', '%d.json' % i),
              [rep('BM_BareChange/manual_time', 0, 1, rss_kib=kib)])
    # Less than its anchor in one repetition: a share that measured nothing.
    for i, kib in enumerate([22000, 20000, 23000]):
        write(os.path.join(folder, 'prog', 'memory', 'BM_Lean', '%d.json' % i),
              [rep('BM_Lean/manual_time', 0, 1, rss_kib=kib)])


def states(stdout):
    """Each output line's state and its text, by the line's benchmark title."""
    out = {}
    for line in stdout.splitlines():
        state, _, rest = line.partition('  ')
        title = rest.strip().split(': ', 1)[1].split(', ')[0] if ': ' in rest else rest
        out[title] = (state.strip(), line)
    return out


def judging(tmp):
    goals = os.path.join(tmp, 'goals.txt')
    with open(goals, 'w') as f:
        f.write(GOALS)
    results = os.path.join(tmp, 'results')
    canned(results)
    code, out, err = run('--results', results, '--goals', goals)
    check('a run with goals not met exits 1', code == 1, out + err)
    got = states(out)
    want = {
        'BM_Met / BM_Anchor': ('met', '1.60x (1.50-1.80, 3 runs)'),
        'BM_Edge / BM_Anchor': ('edge', '1.90x (1.70-2.40, 3 runs)'),
        'BM_NotMet / BM_Anchor': ('NOT MET', '2.90x (2.50-3.00, 3 runs)'),
        'BM_Start': ('met', '31.0 ms (30.0-32.0, 3 runs)'),
        'BM_Rpc/clients:10': ('met', '0.80 ms'),
        'BM_Rpc/clients:200': ('NOT MET', '85.0 ms'),
        'BM_Rpc/clients:10 / BM_Echo/clients:10': ('met', '1.50x'),
        'BM_Rpc/clients:200 / BM_Echo/clients:200': ('NOT MET', '6.00x'),
        'BM_Screens / BM_BareChange': ('met', '8.79 MB (8.69-9.08, 3 runs)'),
        'BM_Big / 30 * BM_Small': ('met', '1.33x'),
        'BM_Long/65536 / BM_Long/1024 + BM_Measure/65536': ('met', '0.52x'),
        'BM_Missing / BM_Anchor': ('NO FIGURE', 'BM_Missing did not run'),
        'BM_Failed': ('NO FIGURE', 'the first form not reached'),
        'BM_Turns': ('met', '1.01x (0.99-1.02, 3 runs)'),
        'BM_Grow/items:100000 / growth from BM_Grow/items:1000 to BM_Grow/items:10000':
            ('edge', '1.50x (1.00-2.50, 3 runs)'),
        'BM_Shrink/100 / growth from BM_Shrink/1 to BM_Shrink/10': ('NO FIGURE', 'measured nothing'),
        'BM_Lean / BM_BareChange': ('NO FIGURE', 'a share of -1.17 MB against its anchor'),
        'BM_Open/40000 / growth from BM_Open/10000 against anchor_us': ('met', '0.75x (0.50-1.00, 3 runs)'),
        'BM_Flat/40000 / growth from BM_Flat/10000 against anchor_us': ('NO FIGURE', 'measured nothing'),
    }
    for title, (state, text) in want.items():
        line = got.get(title)
        check('a line for %s' % title, line is not None, out)
        if line:
            check('%s is %s' % (title, state), line[0] == state, line[1])
            check('%s reads %s' % (title, text), text in line[1], line[1])
    check('the set-by and the note are shown', '[issue] (200 clients)' in got['BM_Rpc/clients:200'][1],
          got['BM_Rpc/clients:200'][1])
    check('the summary counts the states', '19 goals: 9 met, 2 edge, 3 NOT MET, 5 NO FIGURE' in err, err)

    code, out, err = run('--results', results, '--goals', goals, '--goal', '^BM_(Met|Start|Big)$')
    check('only goals met: exit 0', code == 0, out + err)
    code, out, err = run('--results', results, '--goals', goals, '--goal', '^BM_Edge$')
    check('a goal at the edge fails the run', code == 1, out + err)
    code, out, err = run('--results', results, '--goals', goals, '--goal', '^BM_Edge$', '--median')
    check('with --median a goal at the edge passes', code == 0, out + err)
    code, out, err = run('--results', results, '--goals', goals, '--goal', '^BM_Met$', '--markdown')
    check('a Markdown row', '| `prog` | `BM_Met` | `BM_Anchor` | cpu | 1.60x (1.50-1.80, 3 runs) | <= 2x | issue | met |' in out, out)

    code, out, err = run('--goals', goals, '--list')
    check('--list names the runs', code == 0 and 'own processes: BM_Screens' in out and
          'own processes: BM_BareChange' in out, out + err)
    check('a time run does not hold the memory sides', 'BM_Screens' not in out.split('run prog: ')[1].splitlines()[0],
          out)


def separate_runs(tmp):
    # One repetition a run: each pair is judged within its own run, while
    # the runs' figures swing elevenfold.
    results = os.path.join(tmp, 'runs')
    for i in range(11):
        anchor = 1.0 + i
        write(os.path.join(results, 'prog', 'time', '%d.json' % i),
              [rep('BM_Met', 0, 9, 1.5 * anchor), rep('BM_Anchor', 0, 9, anchor)])
    goals = os.path.join(tmp, 'goals.txt')
    code, out, err = run('--results', results, '--goals', goals, '--goal', '^BM_Met$')
    check('pairs from runs of their own', code == 0 and '1.50x (1.50-1.50, 11 runs)' in out, out + err)


def bad_lines(tmp):
    cases = [
        ('prog | BM_A | BM_B | cpu | <= 2 ms | issue', 'a ratio'),
        ('prog | BM_A | - | cpu | <= 2x | issue', 'needs an anchor'),
        ('prog | BM_A | - | counter:p99_us | <= 2x | issue', 'needs an anchor'),
        ('prog | BM_A | - | counter:own_over_anchor | <= 1.1 | issue', 'is a ratio'),
        ('prog | BM_A | BM_B | speed | <= 2x | issue', 'measure'),
        ('prog | BM_A | - | counter:rss_kib | < 10 ms | issue', 'is a size'),
        ('prog | BM_A | - | memory | < 10 MB | issue', 'name a counter'),
        ('prog | BM_A | BM_B | cpu | about 2x | issue', 'an operator'),
        ('prog | BM_A | BM_B | cpu | <= 2x | someone', 'set by'),
        ('prog | BM_A | BM_B | cpu | <= 2x', 'fields'),
        ('prog | BM_A | two * BM_B | real | <= 2x | issue', 'factor'),
        ('prog | BM_A/100 | growth from BM_A/10 to BM_A/1000 | cpu | <= 2x | issue', 'a smaller size'),
        ('prog | BM_A/100 | growth from BM_A to BM_A/10 | cpu | <= 2x | issue', 'names no size'),
        ('prog | BM_A/100 | growth from BM_A/1 to BM_A/10 | cpu | < 5 ms | issue', 'a growth is a ratio'),
        ('prog | BM_A/100 | growth from BM_A/1 to BM_A/10 | counter:rss_kib | <= 2x | issue', 'a growth is a ratio'),
        ('prog | BM_A/100 | growth from BM_A/10 against anchor_us | cpu | <= 2x | issue', 'a time counter against another'),
        ('prog | BM_A/100 | growth from BM_A/10 against rss_kib | counter:own_us | <= 2x | issue', 'a time counter against another'),
        ('prog | BM_A/10 | growth from BM_A/100 against anchor_us | counter:own_us | <= 2x | issue', 'a smaller size'),
    ]
    for line, fault in cases:
        path = os.path.join(tmp, 'bad.txt')
        with open(path, 'w') as f:
            f.write(line + '\n')
        code, out, err = run('--goals', path, '--list')
        check('%r is refused' % line, code == 2 and fault in err and 'bad.txt:1' in err, out + err)


def checking_names(tmp):
    build = os.path.join(tmp, 'build')
    os.makedirs(build)
    program = os.path.join(build, 'prog')
    with open(program, 'w') as f:
        f.write('#!/bin/sh\necho BM_Met\necho BM_Anchor/iterations:10/manual_time\n')
    os.chmod(program, 0o755)
    with open(os.path.join(build, 'benchmarks.txt'), 'w') as f:
        f.write(program + '\n')
    goals = os.path.join(tmp, 'check.txt')
    with open(goals, 'w') as f:
        f.write('prog | BM_Met | BM_Anchor | cpu | <= 2x | issue\n'
                'prog | BM_Gone | BM_Anchor | cpu | <= 2x | issue\n'
                'other | BM_Met | - | real | < 1 ms | issue\n')
    code, out, err = run(build, '--goals', goals, '--check')
    check('--check names what is missing', code == 1 and 'line 2: prog has no benchmark BM_Gone' in err and
          'line 3: other is not a benchmark program' in err and 'BM_Met' not in err.split('BM_Gone')[0], out + err)


FAKE = textwrap.dedent('''\
    import json, os, signal, sys
    mode = sys.argv[1]
    args = dict(a[2:].split('=', 1) for a in sys.argv[2:] if a.startswith('--') and '=' in a)
    asked = int(args.get('benchmark_repetitions', '1'))
    # Each benchmark's figure (its times, or a counter); a mode NAME=VALUE
    # gives NAME that figure in every repetition, twice=NAME writes NAME's
    # rows twice in each repetition, extra=NAME gives NAME a repetition more.
    figures = {'BM_Own': 1.2, 'BM_Anchor': 1.0, 'BM_Turns': 1.1, 'BM_Rate': 500.0, 'BM_RateAnchor': 1000.0}
    counters = {'BM_Turns': 'own_over_anchor', 'BM_Rate': 'items_per_second', 'BM_RateAnchor': 'items_per_second'}
    what, _, value = mode.partition('=')
    if what in figures:
        figures[what] = float(value)
    runs = []
    for i in range(1 if mode == 'short' else asked + 1):
        for name, figure in figures.items():
            if i == asked and not (what == 'extra' and value == name):
                continue
            run = {'name': name, 'run_name': name, 'run_type': 'iteration', 'repetitions': asked,
                   'repetition_index': i, 'iterations': 10, 'real_time': 1.0, 'cpu_time': 1.0, 'time_unit': 'ms'}
            if name in counters:
                run[counters[name]] = figure
            else:
                run['real_time'] = run['cpu_time'] = figure
            runs += [run, dict(run)] if what == 'twice' and value == name else [run]
    text = json.dumps({'context': {}, 'benchmarks': runs})
    with open(args['benchmark_out'], 'w') as f:
        f.write(text[:len(text) // 2] if mode == 'cut' else text)
    if mode == 'signal':
        os.kill(os.getpid(), signal.SIGTERM)
    sys.exit(3 if mode == 'exit' else 0)
    ''')

# The fake programs' goals: a time against its anchor, a ratio the
# benchmark measured itself, a rate against its anchor's.
FAKE_GOALS = [('BM_Own', 'BM_Anchor', 'cpu', '<= 2x'), ('BM_Turns', '-', 'counter:own_over_anchor', '<= 1.5x'),
              ('BM_Rate', 'BM_RateAnchor', 'rate:items_per_second', '<= 3x')]


def fake_modes():
    """Each fake program's mode and, per goal benchmark, why it has no
    figure (None: it is met)."""
    every = lambda why: {name: why for name, _, _, _ in FAKE_GOALS}
    modes = {'good': every(None), 'signal': every('its run failed: signal 15'),
             'exit': every('its run failed: exit code 3'), 'short': every('1 of 5 repetitions'),
             'cut': every('does not parse')}
    # A figure of 0, below 0, infinite or not a number on either side of
    # each pair makes that goal, and only that one, "no figure".
    goal_of = {'BM_Own': 'BM_Own', 'BM_Anchor': 'BM_Own', 'BM_Turns': 'BM_Turns', 'BM_Rate': 'BM_Rate',
               'BM_RateAnchor': 'BM_Rate'}
    for name, goal in goal_of.items():
        for value in ('0', '-1', 'inf', 'nan'):
            modes['%s=%s' % (name, value)] = dict(every(None), **{goal: '%s measured' % name})
    # Rows that do not pair one to one: a benchmark's or an anchor's rows
    # twice in one repetition, an anchor with a repetition the benchmark lacks.
    for name in ('BM_Own', 'BM_RateAnchor', 'BM_Turns'):
        modes['twice=' + name] = dict(every(None), **{goal_of[name]: 'do not pair one to one'})
    for name in ('BM_Anchor', 'BM_Rate'):
        modes['extra=' + name] = dict(every(None), **{goal_of[name]: 'do not pair one to one'})
    return modes


def fake_programs(tmp):
    # Programs run by the tool itself (a build taken as it is): one measures
    # well, each other one fails in its own way after writing its JSON or
    # writes a figure that measured nothing; each failure makes its own
    # goals "no figure", the other goals are judged still.
    build = os.path.join(tmp, 'fake-build')
    os.makedirs(build)
    with open(os.path.join(build, 'CMakeCache.txt'), 'w') as f:
        f.write('CMAKE_BUILD_TYPE:STRING=Release\nQEL_SANITIZE:BOOL=OFF\nQEL_BENCH:BOOL=ON\n')
    fake = os.path.join(build, 'fake.py')
    with open(fake, 'w') as f:
        f.write(FAKE)
    modes = fake_modes()
    paths, goals, programs = [], [], {}
    for number, mode in enumerate(modes):
        program = 'fake_%d' % number
        programs[program] = mode
        path = os.path.join(build, program)
        with open(path, 'w') as f:
            f.write('#!/bin/sh\nexec /usr/bin/python3 %s \'%s\' "$@"\n' % (fake, mode))
        os.chmod(path, 0o755)
        paths.append(path)
        for name, anchor, measure, goal in FAKE_GOALS:
            goals.append('%s | %s | %s | %s | %s | issue\n' % (program, name, anchor, measure, goal))
    with open(os.path.join(build, 'benchmarks.txt'), 'w') as f:
        f.write('\n'.join(paths) + '\n')
    goal_file = os.path.join(tmp, 'fake-goals.txt')
    with open(goal_file, 'w') as f:
        f.writelines(goals)
    code, out, err = run(build, '--goals', goal_file, '--no-build')
    check('a run with failed programs exits 1', code == 1, out + err)
    check('no traceback', 'Traceback' not in err, err)
    lines = [line for line in out.splitlines() if line.strip()]
    met = 0
    for program, mode in programs.items():
        for name, why in modes[mode].items():
            mine = [line for line in lines if ' %s: %s' % (program, name) in line]
            check('one line for %s of %s (%s)' % (name, program, mode), len(mine) == 1, out + err)
            for line in mine:
                if why is None:
                    met += 1
                    check('%s of %s (%s) is met' % (name, program, mode), line.startswith('met '), line)
                else:
                    check('%s of %s (%s) has no figure' % (name, program, mode),
                          line.startswith('NO FIGURE') and why in line, line)
    total = len(programs) * len(FAKE_GOALS)
    check('the summary counts them', '%d goals: %d met, %d NO FIGURE' % (total, met, total - met) in err, err)
    # Judged again from the kept results: the same verdicts.
    code, again, err = run('--results', os.path.join(build, 'bench-report'), '--goals', goal_file)
    verdicts = [line for line in lines if not line.startswith('bench-report:')]
    check('kept results judge alike', code == 1 and again.splitlines() == verdicts, again + err)


def project_goals():
    code, out, err = run('--list')
    check('bench/goals.txt parses', code == 0 and out.count('\n') > 20, out + err)


def main():
    with tempfile.TemporaryDirectory() as tmp:
        judging(tmp)
        separate_runs(tmp)
        bad_lines(tmp)
        checking_names(tmp)
        fake_programs(tmp)
    project_goals()
    for failure in failures:
        print('FAIL: ' + failure)
    print('%d failures' % len(failures))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
