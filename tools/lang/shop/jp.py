TEXT = {
    'UI_Ad_Label': '広告',
    'UI_Ad_Slogan': '毎週新ステージ登場。チームを連れてこよう！',
    'UI_Ad_Reward_In': '報酬まで {0:d} 秒',
    'UI_Ad_Ends_In': '終了まで {0:d} 秒',
    'UI_Ad_Rewarded': '報酬を獲得！',
    'UI_Ad_Close': '閉じる',
    'UI_Ad_Loading': '読み込み中…',
    'UI_Consent_Title': 'プライバシー',
    'UI_Consent_Des': '無料報酬は広告によるものです。2つの質問に答えてください。',
    'UI_Consent_Policy': 'プライバシーポリシーとその更新に同意します。',
    'UI_Consent_Notice': '広告に関するお知らせに同意します。',
    'UI_Consent_OK': '確認',
}
