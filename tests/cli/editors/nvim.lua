-- Neovim's own LSP client on tintora-cli lsp, as a user meets it: the
-- sheet opened, its diagnostics read, a pair fixed by typing, a colour
-- hovered, a code action chosen and its edit applied, one in a Sass
-- partial too. Run by editors.sh as
--   nvim --headless --clean -n -i NONE +'luafile nvim.lua' sheet.css
-- with TINTORA_CLI and TINTORA_REFERENCES (the browser's pairs) set. Every
-- wait has a deadline; the first failure ends Neovim with status 1.

local deadline = tonumber(os.getenv('TINTORA_WAIT_MS') or '15000')

local function say(text)
  io.stderr:write(text .. '\n')
end

local function fail(why)
  say('FAIL: ' .. why)
  for _, d in ipairs(vim.diagnostic.get(0)) do
    say(string.format('  diagnostic %d:%d %s', d.lnum, d.col, d.message))
  end
  for i, line in ipairs(vim.api.nvim_buf_get_lines(0, 0, -1, false)) do
    say(string.format('  %d| %s', i, line))
  end
  vim.cmd('cquit 1')
end

local function wait_for(what, condition)
  if not vim.wait(deadline, condition, 20) then
    fail('no ' .. what .. ' within ' .. deadline .. ' ms')
  end
end

-- The browser's pair for a rule of one of its fixtures.
local function reference(fixture, selector)
  local file = assert(io.open(os.getenv('TINTORA_REFERENCES')))
  local pairs_ = vim.fn.json_decode(file:read('*a')).pairs
  file:close()
  for _, pair in ipairs(pairs_) do
    if pair.fixture == fixture and pair.selector == selector and pair.mode == 'base' then
      return pair
    end
  end
  fail('no reference for ' .. selector .. ' in ' .. fixture)
end

-- A ratio as people read it, cut to two decimals: never 4.50 for 4.498.
local function ratio_text(ratio)
  return string.format('%d.%02d:1', math.floor(ratio), math.floor(ratio * 100) % 100)
end

local function has(text, part)
  return text:find(part, 1, true) ~= nil
end

local function run()
  local grey = reference('page-white.css', '.text-light')
  local faint = reference('both-set.css', '.muted-note')
  -- The lightest grey that passes on white: #777777 fails there.
  local passing = reference('page-white.css', '.text')
  local buffer = vim.api.nvim_get_current_buf()
  local config = {
    name = 'tintora',
    cmd = { os.getenv('TINTORA_CLI'), 'lsp' },
    root_dir = vim.fn.getcwd(),
  }
  local client
  if vim.lsp.start then
    client = vim.lsp.start(config)
  else -- Neovim 0.7
    client = vim.lsp.start_client(config)
    vim.lsp.buf_attach_client(buffer, client)
  end

  local function count()
    return #vim.diagnostic.get(buffer)
  end
  local function on_line(line)
    return vim.diagnostic.get(buffer, { lnum = line })[1]
  end

  wait_for('diagnostics after opening', function()
    return count() == 2
  end)
  for _, case in ipairs({ { 5, grey }, { 6, faint } }) do
    local line, pair = case[1], case[2]
    local diagnostic = on_line(line)
    local said = pair.fore .. ' on ' .. pair.back .. ': ' .. ratio_text(pair.ratio) .. ', needs AA'
    if not diagnostic or not has(diagnostic.message, said) then
      fail('line ' .. (line + 1) .. ' should say "' .. said .. '"')
    end
    if diagnostic.severity ~= vim.diagnostic.severity.ERROR then
      fail('line ' .. (line + 1) .. ' is no error')
    end
  end

  -- Hover on the grey: a float with its hex and the pair's ratio.
  vim.api.nvim_win_set_cursor(0, { 6, (vim.fn.getline(6):find('#777777', 1, true)) })
  vim.lsp.buf.hover()
  local shown, float
  wait_for('hover', function()
    for _, window in ipairs(vim.api.nvim_list_wins()) do
      if vim.api.nvim_win_get_config(window).relative ~= '' then
        local lines = vim.api.nvim_buf_get_lines(vim.api.nvim_win_get_buf(window), 0, -1, false)
        shown, float = table.concat(lines, '\n'), window
        return true
      end
    end
    return false
  end)
  if not has(shown, grey.fore) or not has(shown, ratio_text(grey.ratio)) then
    fail('the hover shows "' .. shown .. '", not ' .. grey.fore .. ' and its ratio')
  end
  say('hover: ' .. shown:gsub('\n', ' | '))
  vim.api.nvim_win_close(float, true)

  -- Typed: the grey made one step darker; its diagnostic clears, the other stays.
  vim.cmd('6s/' .. grey.fore .. '/' .. passing.fore .. '/')
  wait_for('diagnostics after the edit', function()
    return count() == 1 and on_line(6) ~= nil
  end)

  -- The code action on the custom property's pair edits where its colour is written.
  local titles = {}
  vim.ui.select = function(items, options, choose)
    local chosen
    for _, item in ipairs(items) do
      local title = (options.format_item(item))
      table.insert(titles, title)
      if title == 'Make readable (AA)' then
        chosen = item
      end
    end
    choose(chosen)
  end
  vim.api.nvim_win_set_cursor(0, { 7, (vim.fn.getline(7):find('color', 1, true)) })
  vim.lsp.buf.code_action()
  wait_for('code actions', function()
    return #titles > 0
  end)
  local offered = table.concat(titles, ', ')
  if not has(offered, 'Make readable (AA)') or not has(offered, 'Make readable (AAA)') then
    fail('the actions offered are ' .. offered)
  end
  local fixed = ':root { /* é ✓ 🎨 */ --faint: ' .. passing.fore .. '; }'
  wait_for('the edit "' .. fixed .. '"', function()
    return vim.fn.getline(4) == fixed
  end)
  wait_for('diagnostics cleared', function()
    return count() == 0
  end)
  say('actions: ' .. offered)

  -- A Sass sheet whose grey is a variable its partial sets: the action's
  -- edit lands in the partial, which Neovim loads to apply it.
  vim.cmd('edit card.scss')
  local card = vim.api.nvim_get_current_buf()
  vim.lsp.buf_attach_client(card, client)
  wait_for('the Sass sheet\'s diagnostic', function()
    return #vim.diagnostic.get(card) == 1
  end)
  titles = {}
  vim.api.nvim_win_set_cursor(0, { 3, (vim.fn.getline(3):find('color', 1, true)) })
  vim.lsp.buf.code_action()
  wait_for('code actions on the Sass sheet', function()
    return #titles > 0
  end)
  local set = '$ink: ' .. passing.fore .. ' !default;'
  wait_for('the partial edited to "' .. set .. '"', function()
    local partial = vim.fn.bufnr('_colours.scss')
    return partial ~= -1 and vim.api.nvim_buf_get_lines(partial, 1, 2, false)[1] == set
  end)
  say('ok: Neovim ' .. tostring(vim.version().major) .. '.' .. tostring(vim.version().minor)
    .. ': diagnostics, an edit clearing one, hover, a code action clearing the other, '
    .. 'and one editing a Sass partial')
  vim.cmd('qall!')
end

local ok, why = pcall(run)
if not ok then
  fail(tostring(why))
end
