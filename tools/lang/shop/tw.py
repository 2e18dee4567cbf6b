TEXT = {
    'UI_Ad_Label': '廣告',
    'UI_Ad_Slogan': '每週都有新關卡，帶上你的小隊！',
    'UI_Ad_Reward_In': '{0:d} 秒後獲得獎勵',
    'UI_Ad_Ends_In': '{0:d} 秒後結束',
    'UI_Ad_Rewarded': '已獲得獎勵！',
    'UI_Ad_Close': '關閉',
    'UI_Ad_Loading': '載入中…',
    'UI_Consent_Title': '你的隱私',
    'UI_Consent_Des': '免費獎勵來自廣告。請回答以下兩個問題。',
    'UI_Consent_Policy': '我同意隱私權政策及其更新。',
    'UI_Consent_Notice': '我同意廣告須知。',
    'UI_Consent_OK': '確認',
}
